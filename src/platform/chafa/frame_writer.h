// Frames on their way to a terminal that may be slower than the intro: writes never wait, a
// frame once begun is written to its end (a sequence cut short would garble the terminal),
// and of the frames offered meanwhile only the newest is kept, so a slow terminal gets fewer
// frames rather than late ones.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kelvaro::platform::chafa {

class FrameWriter {
 public:
  // write(2) on a descriptor that does not block: the bytes taken, or -1 with errno set.
  using Write = std::function<ssize_t(const char* data, size_t size)>;

  explicit FrameWriter(Write write) : write_(std::move(write)) {}

  // Nothing being written and nothing waiting.
  bool Idle() const { return written_ == current_.size() && !waiting_; }
  // The frame to write after the one being written; it replaces a frame still waiting.
  void Offer(std::string frame);
  // Writes what the terminal takes now, frame after frame, without waiting.
  void Pump();
  // Forgets the frame waiting, if any; the one begun is still written to its end.
  void DropWaiting() {
    waiting_ = false;
    next_.clear();
  }
  // Gives up the frame begun and any waiting; what was written of it stays written.
  void Abandon() {
    current_.clear();
    written_ = 0;
    DropWaiting();
  }
  // What is left of the frame begun.
  size_t UnwrittenBytes() const { return current_.size() - written_; }
  // The terminal refused a write for good (it went away): nothing more is written.
  bool Broken() const { return broken_; }

  uint64_t FramesBegun() const { return framesBegun_; }
  uint64_t FramesReplaced() const { return framesReplaced_; }

 private:
  Write write_;
  std::string current_;
  size_t written_ = 0;
  std::string next_;
  bool waiting_ = false;
  bool broken_ = false;
  uint64_t framesBegun_ = 0;
  uint64_t framesReplaced_ = 0;
};

}  // namespace kelvaro::platform::chafa
