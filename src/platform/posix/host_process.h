// The host process: standard output is file descriptor 1; the end unwinds to main.
#pragma once

#include <unistd.h>
#include <cerrno>

#include <string>

#include "platform/posix/data_file_lookup.h"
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

// On an exit with a status about the data file, the files say on standard error, in words,
// what went wrong and what to try; standard output keeps only the intro's own report.
class HostProcess : public Process {
 public:
  explicit HostProcess(const DataFileFiles& files) : files_(files) {}
  void WriteStandardOutput(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes); }
  [[noreturn]] void Exit(int status) override {
    if (const std::string problem = files_.Problem(status); !problem.empty()) {
      WriteAll(STDERR_FILENO, "kelvaro: " + problem + "\n");
    }
    throw ProcessExit{status};
  }

 private:
  const DataFileFiles& files_;
};

}  // namespace kelvaro::platform
