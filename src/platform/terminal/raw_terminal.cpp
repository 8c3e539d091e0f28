#include "platform/terminal/raw_terminal.h"

#include <unistd.h>

#include <cerrno>

namespace kelvaro::platform {

bool RawTerminal::Enter(int fd) {
  if (active_ || !::isatty(fd) || ::tcgetattr(fd, &saved_) != 0) return false;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  // Output processing stays on: the console's line ends keep their meaning.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) return false;
  fd_ = fd;
  active_ = 1;
  return true;
}

void RawTerminal::Restore() {
  if (!active_) return;
  active_ = 0;
  ::tcsetattr(fd_, TCSANOW, &saved_);
}

std::string RawTerminal::ReadAvailable() {
  std::string bytes;
  if (!active_) return bytes;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    if (static_cast<size_t>(got) < sizeof buffer) break;
  }
  return bytes;
}

}  // namespace kelvaro::platform
