// The real machine: the SDL2 window as the VGA, keys from the window and the terminal, the
// terminal as the text console, the host's clock, memory, files and process, the music player.
#pragma once

#include <memory>

namespace kelvaro::platform::sdl {

class Host;

// Builds the machine and attaches it for as long as it lives. Every way out of the run (the
// intro's exit, a failure exit, window close, SIGTERM, SIGHUP) throws ProcessExit, and the
// unwinding destroys this: the destructor is the one shutdown, which stops the music, closes
// the window and gives the terminal its settings and attributes back.
class RealMachine {
 public:
  // preferTerminal (--terminal): the picture in the terminal even where a window could open.
  explicit RealMachine(bool preferTerminal = false);
  ~RealMachine();
  RealMachine(const RealMachine&) = delete;
  RealMachine& operator=(const RealMachine&) = delete;

 private:
  std::unique_ptr<Host> host_;
};

}  // namespace kelvaro::platform::sdl
