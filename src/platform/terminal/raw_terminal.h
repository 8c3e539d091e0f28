// The terminal on standard input in raw mode while the intro runs: no echo, no line editing,
// no signal keys (so Ctrl-C arrives as 3), reads that never wait.
#pragma once

#include <termios.h>

#include <string>

namespace kelvaro::platform {

class RawTerminal {
 public:
  // Raw mode on fd if it is a terminal; false (and nothing changed) otherwise.
  bool Enter(int fd);
  // The settings found by Enter, back; does nothing when not raw.
  void Restore();
  bool Active() const { return active_ != 0; }
  // What has been typed, without waiting; empty when nothing has (or no terminal).
  std::string ReadAvailable();

 private:
  int fd_ = -1;
  int active_ = 0;
  termios saved_{};
};

}  // namespace kelvaro::platform
