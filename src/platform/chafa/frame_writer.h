// Frames on their way to a terminal that may be slower than the intro: writes never wait, and a
// frame once begun is written to its end (a sequence cut short would garble the terminal). The
// display offers a frame only when the one before is written, so nothing piles up here.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvaro::platform::chafa {

class FrameWriter {
 public:
  // write(2) on a descriptor that does not block: the bytes taken, or -1 with errno set.
  using Write = std::function<ssize_t(const char* data, size_t size)>;

  explicit FrameWriter(Write write) : write_(std::move(write)) {}

  // Everything given is written.
  bool Idle() const { return written_ == pending_.size(); }
  // Bytes to write after those given before, as many now as the terminal takes.
  void Send(std::string_view bytes);
  // Writes what the terminal takes now, without waiting.
  void Pump();
  // Gives up what is not written yet; what was written stays written.
  void Abandon() {
    pending_.clear();
    written_ = 0;
  }
  size_t UnwrittenBytes() const { return pending_.size() - written_; }
  // The terminal refused a write for good (it went away): nothing more is written.
  bool Broken() const { return broken_; }

 private:
  Write write_;
  std::string pending_;
  size_t written_ = 0;
  bool broken_ = false;
};

}  // namespace kelvaro::platform::chafa
