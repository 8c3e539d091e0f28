// An output written whole, the one call of the rule that a program with no other use for it (the
// window's screenshots) needs: no system's types here, so that each system's build defines it
// (output_file.cpp through OutputFile; the Windows build its own).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace kelvaro::platform {

// An output that cannot be written: what() is "cannot write PATH: REASON".
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& path, const std::string& reason)
      : std::runtime_error("cannot write " + path + ": " + reason), path_(path), reason_(reason) {}
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_, reason_;
};

// The whole of bytes as the output at path, through an OutputFile.
void WriteOutputFile(const std::string& path, const void* bytes, size_t size, bool durable = false);

}  // namespace kelvaro::platform
