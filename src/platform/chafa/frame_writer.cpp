/*
 * Passes frames through two buffers: next_ takes the newest offer, and Pump swaps it into current_
 * only once written_ has reached that buffer's end.
 */
#include "platform/chafa/frame_writer.h"

#include <cerrno>

namespace kelvaro::platform::chafa {

void FrameWriter::Offer(std::string frame) {
  if (broken_) return;
  if (waiting_) ++framesReplaced_;
  next_ = std::move(frame);
  waiting_ = true;
  Pump();
}

void FrameWriter::Pump() {
  while (!broken_) {
    if (written_ == current_.size()) {
      if (!waiting_) return;
      current_.swap(next_);
      next_.clear();
      waiting_ = false;
      written_ = 0;
      ++framesBegun_;
      continue;
    }
    const ssize_t wrote = write_(current_.data() + written_, current_.size() - written_);
    if (wrote > 0) {
      written_ += static_cast<size_t>(wrote);
      continue;
    }
    // An interrupted write is tried again at once; a full terminal (EAGAIN) leaves written_ in
    // place, so the next Pump goes on from the same byte.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      broken_ = true;
      current_.clear();
      written_ = 0;
      DropWaiting();
    }
    return;
  }
}

}  // namespace kelvaro::platform::chafa
