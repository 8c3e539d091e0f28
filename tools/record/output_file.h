// An output file written beside its target under a temporary name and renamed into place when
// complete, so that a failed run (a full disk, an error) never leaves a half-written file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kelvaro::record {

class OutputFile {
 public:
  // Creates the temporary file in the target's folder; throws std::runtime_error naming the
  // target and the system's reason.
  explicit OutputFile(std::string target);
  // Removes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() { return stream_; }
  const std::string& Target() const { return target_; }
  const std::string& TemporaryPath() const { return temporary_; }
  // Throws the error for the target with the reason for errno value `error`.
  [[noreturn]] void Fail(int error) const;
  // Closes the stream and renames the file into place; throws as above.
  void Commit();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// The whole of bytes as the file at path, through an OutputFile.
void WriteOutputFile(const std::string& path, const uint8_t* bytes, size_t size);

// Empty when a file can be written as path, else the system's reason.
std::string WhyNotWritable(const std::string& path);

}  // namespace kelvaro::record
