// The terminal on standard input in raw mode while the intro runs: no echo, no line editing,
// Ctrl-C and Ctrl-\ as keys (Ctrl-C arrives as 3), the suspend key left to the shell, reads that
// never wait. Every way out gives the terminal its settings back: the normal one, the fatal
// signals (the settings restored from the handler, then the signal's default action), and a
// stop, after which the terminal is raw again once the process continues in the foreground.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace kelvaro::platform {

class RawTerminal {
 public:
  // Raw mode on fd if it is a terminal; false (and nothing changed) otherwise. resetBytes (at
  // most ResetBytesMax) are written to standard output whenever a signal restores the settings:
  // what undoes the attributes and the hidden cursor that the program's output may have left.
  bool Enter(int fd, std::string_view resetBytes = {});
  // The settings found by Enter, back, without discarding what is typed but not read; does
  // nothing when not entered.
  void Restore();
  bool Active() const;
  // What has been typed, without waiting; empty when nothing has, when there is no terminal and
  // while the terminal is not raw (the process in the background, or stopped a moment ago).
  std::string ReadAvailable();
  // Whether the process has been continued after a stop since the last call.
  bool TakeResumed();
  // The settings of the start and the reset bytes back, if raw mode is on, with calls that are
  // safe in a signal handler or in a library's last call before the process ends.
  static void RestoreNow();
  // While a screen of the program's own is shown (a picture on the alternate screen): the bytes
  // that leave it, written before the reset bytes whenever a signal restores the terminal, and
  // those that show it again, written once the terminal is raw after a continue. Empty: none.
  // At most ScreenBytesMax each.
  static void SetScreenBytes(std::string_view leave, std::string_view enter);

  static constexpr size_t ResetBytesMax = 32;
  static constexpr size_t ScreenBytesMax = 64;
};

}  // namespace kelvaro::platform
