/*
 * Writes a file in two stages: the constructor opens a temporary file beside the target, the
 * caller fills it through the stream, and Commit closes it and renames it over the target.
 * WhyNotWritable tries only the first stage and undoes it.
 */
#include "output_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kelvaro::record {

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  std::string pattern = target_ + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) Fail(errno);
  temporary_ = pattern;
  // mkstemp makes the file private; the finished one gets what any new file would.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so it is put straight back. A mask of 022 then gives
  // mode 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    // A constructor that throws gets no destructor call, so the cleanup is done here; errno is
    // saved first because close and unlink may change it.
    const int error = errno;
    close(fd);
    unlink(temporary_.c_str());
    Fail(error);
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

void OutputFile::Fail(int error) const {
  throw std::runtime_error("cannot write " + target_ + ": " + std::strerror(error));
}

void OutputFile::Commit() {
  std::FILE* stream = stream_;
  // Cleared before fclose, so that the destructor does not close the stream again when Fail
  // throws.
  stream_ = nullptr;
  // A full disk may show only when the buffer goes out here.
  if (std::fclose(stream) != 0) Fail(errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
  committed_ = true;
}

void WriteOutputFile(const std::string& path, const uint8_t* bytes, size_t size) {
  OutputFile file(path);
  if (std::fwrite(bytes, 1, size, file.Stream()) != size) file.Fail(errno);
  file.Commit();
}

std::string WhyNotWritable(const std::string& path) {
  std::string pattern = path + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return std::strerror(errno);
  close(fd);
  unlink(pattern.c_str());
  return "";
}

}  // namespace kelvaro::record
