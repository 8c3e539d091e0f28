// The real machine: the display (a window, or the terminal's picture), keys from it and the
// terminal, the terminal as the text console, the host's clock, memory, files and process,
// the music player on the audio device.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/desktop/display_choice.h"

namespace kelvaro::platform::desktop {

class Host;

// How the user asked to play it.
struct PlayerOptions {
  DisplayWish wish = DisplayWish::Window;
  sdl::WindowOptions window;
  int volumePercent = 100;
  bool mute = false;
  // The animation's frame for whose key poll an Escape arrives by itself (0 = the first).
  std::optional<int64_t> escapeFrame;
};

// Builds the machine and attaches it for as long as it lives. Every way out of the run (the
// intro's exit, a failure exit, window close, SIGTERM, SIGHUP) throws ProcessExit, and the
// unwinding destroys this: the destructor is the one shutdown, which stops the music, closes
// the display and gives the terminal its settings and attributes back.
class RealMachine {
 public:
  explicit RealMachine(const PlayerOptions& options = {});
  ~RealMachine();
  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

  // After a run: whether the user closed the window to end it.
  bool WindowClosed() const;
  // Waits up to milliseconds for a key typed on the terminal, one typed since the intro's loop
  // read its Escape included (the intro reads none after it); true when one came. A signal ends the
  // wait by ProcessExit, as it ends a run.
  bool KeyWithin(uint32_t milliseconds);

 private:
  std::unique_ptr<Host> host_;
};

}  // namespace kelvaro::platform::desktop
