// The real machine on Windows: the SDL2 window as the display of graphics mode and of the text
// screen alike (a program started by a double-click has no console), keys from the window,
// the music on the audio device, the host's clock, memory, files and process. Started from a
// console, or with standard output redirected, the text screen's lines also go there at the end.
#pragma once

#include <memory>

#include "platform/sdl/window_display.h"

namespace kelvaro::platform::windows {

class Host;

// How the user asked to play it.
struct PlayerOptions {
  sdl::WindowOptions window;
  int volumePercent = 100;
  bool mute = false;
};

// Builds the machine and attaches it for as long as it lives. Every way out of the run (the
// intro's exit, a failure exit, the window closed) throws ProcessExit, and the unwinding
// destroys this: the destructor is the one shutdown.
class RealMachine {
 public:
  explicit RealMachine(const PlayerOptions& options = {});
  ~RealMachine();
  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

  // After the run: while the window shows the text screen, it stays until a key is pressed or
  // it is closed, so that a double-click's user can read the last screen.
  void Linger();

 private:
  std::unique_ptr<Host> host_;
};

}  // namespace kelvaro::platform::windows
