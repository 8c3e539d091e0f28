/*
 * Send queues bytes and Pump writes them until the terminal takes no more, so Pump must be called
 * again while Idle is false.
 */
#include "platform/chafa/frame_writer.h"

#include <cerrno>

namespace kelvaro::platform::chafa {

void FrameWriter::Send(std::string_view bytes) {
  if (broken_) return;
  if (Idle()) Abandon();
  pending_.append(bytes);
  Pump();
}

void FrameWriter::Pump() {
  while (!broken_ && !Idle()) {
    const ssize_t wrote = write_(pending_.data() + written_, pending_.size() - written_);
    if (wrote > 0) {
      written_ += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes or EAGAIN keeps the rest for the next Pump.
    if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      broken_ = true;
      Abandon();
    }
    return;
  }
}

}  // namespace kelvaro::platform::chafa
