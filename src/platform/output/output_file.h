// Where an output goes, one rule for every program that writes a file:
// - a regular file or a new name is written beside its target under a temporary name and renamed
//   into place once complete, keeping an existing file's permission bits, so that a failure never
//   leaves a half-written file under that name;
// - a character device, FIFO or socket (/dev/null, /dev/stdout, a pipe) is written straight
//   through once the output is complete, never replaced;
// - a symbolic link has the file it points to written; the link stays a link;
// - an existing file that cannot be written (no write permission bit at all counts, even for
//   root) is refused, as is an output that is one of the run's inputs (RunInputs).
// Temporary files are removed on an interruption (interruption.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/output/interruption.h"
#include "platform/output/write_output.h"

namespace kelvaro::platform {

// Empty when path can be written as an output, else the system's reason ("Permission denied",
// "No such file or directory"). Makes and removes a temporary file to know.
std::string WhyNotWritable(const std::string& path);

// The files a run reads, by device and inode, so that other names and links count too.
class RunInputs {
 public:
  // role names the input in messages ("the logo"); a path that does not exist is left out.
  void Add(const std::string& role, const std::string& path);
  // "is the same file as ROLE PATH, which the run reads" for the first input that output is,
  // else empty.
  std::string Clash(const std::string& output) const;

 private:
  struct Input {
    std::string role, path;
    dev_t device;
    ino_t inode;
  };
  std::vector<Input> inputs_;
};

class OutputFile {
 public:
  // Makes the file that is written until Commit; throws OutputError.
  explicit OutputFile(std::string target);
  // Removes that file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* Stream() { return stream_; }
  const std::string& Target() const { return target_; }
  // The regular file written until Commit, for a writer of its own (another program) in place
  // of Stream: beside the target, or in the temporary folder for a device, FIFO or socket.
  const std::string& WorkingPath() const { return working_; }
  // Throws the error for the target with the reason for errno value `error`.
  [[noreturn]] void Fail(int error) const;
  // Closes the stream and puts the file in place (renamed, or copied to the device); throws
  // OutputError. durable: the bytes are on the disk before the rename.
  void Commit(bool durable = false);

 private:
  void CopyToTarget();

  std::string target_;
  std::string destination_;  // the target with its symbolic links followed
  bool straight_ = false;    // a device, FIFO or socket
  std::string working_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
  RemovedOnInterruption cleanup_;
};

}  // namespace kelvaro::platform
