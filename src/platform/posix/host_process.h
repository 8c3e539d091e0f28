// The host process: standard output is file descriptor 1; the end unwinds to main.
#pragma once

#include <unistd.h>
#include <cerrno>

#include "platform/process.h"

namespace kelvaro::platform {

// Writes all of bytes to fd, going on after a signal interrupts a write.
inline void WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

class HostProcess : public Process {
 public:
  void WriteStandardOutput(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes); }
  [[noreturn]] void Exit(int status) override { throw ProcessExit{status}; }
};

}  // namespace kelvaro::platform
