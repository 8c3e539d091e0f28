// The process: its standard output and its end.
#pragma once

#include <string_view>

namespace kelvaro::platform {

class Process {
 public:
  virtual ~Process() = default;
  virtual void WriteStandardOutput(std::string_view bytes) = 0;
  [[noreturn]] virtual void Exit(int status) = 0;
};

}  // namespace kelvaro::platform
