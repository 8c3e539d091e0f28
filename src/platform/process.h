// The process: its standard output and its end.
#pragma once

#include <string_view>

namespace kelvaro::platform {

// How every run ends, on every machine: Exit throws it, and the top of the program (main, or
// the virtual machine's Run) catches it. The stack unwinds the same way in tests and in
// production, and the host's shutdown runs in the destructor of the machine being unwound.
struct ProcessExit {
  int status;
};

class Process {
 public:
  virtual ~Process() = default;
  virtual void WriteStandardOutput(std::string_view bytes) = 0;
  // Throws ProcessExit{status}; never returns.
  [[noreturn]] virtual void Exit(int status) = 0;
};

}  // namespace kelvaro::platform
