// The real machine: the display (a window, or the terminal's picture), keys from it and the
// terminal, the terminal as the text console, the host's clock, memory, files and process,
// the music player on the audio device.
#pragma once

#include <memory>

#include "platform/desktop/display_choice.h"

namespace kelvaro::platform::desktop {

class Host;

// Builds the machine and attaches it for as long as it lives. Every way out of the run (the
// intro's exit, a failure exit, window close, SIGTERM, SIGHUP) throws ProcessExit, and the
// unwinding destroys this: the destructor is the one shutdown, which stops the music, closes
// the display and gives the terminal its settings and attributes back.
class RealMachine {
 public:
  explicit RealMachine(DisplayWish wish = DisplayWish::Window);
  ~RealMachine();
  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

 private:
  std::unique_ptr<Host> host_;
};

}  // namespace kelvaro::platform::desktop
