// The caller's connection: the bytes typed, read as they come without waiting, and what is sent,
// written without waiting (a frame once begun is written to its end), no faster than the rate
// cap. Standard input and output, or a socket, a pipe or a tty: never assumed a terminal.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/chafa/frame_writer.h"
#include "platform/door/rate_cap.h"

namespace kelvaro::platform::door {

class DoorLink {
 public:
  // write(2) that does not block: the bytes taken, or -1 with errno set.
  using Write = std::function<ssize_t(const char* data, size_t size)>;

  DoorLink(Write write, uint32_t baud);

  // Bytes to send after those given before, as many now as the link and the cap take.
  void Send(std::string_view bytes, int64_t nowNs);
  // Writes what the link and the cap take now.
  void Pump(int64_t nowNs);
  bool Idle() const { return writer_.Idle(); }
  size_t UnwrittenBytes() const { return writer_.UnwrittenBytes(); }
  // The caller is gone: nothing more is written.
  bool Broken() const { return writer_.Broken(); }
  // How long until the cap lets the next byte go (0 when it may, or there is nothing to send).
  int64_t CapWaitNs(int64_t nowNs);

 private:
  RateCap cap_;
  Write write_;
  int64_t nowNs_ = 0;
  chafa::FrameWriter writer_;
};

// The ends of a connection on descriptors: in is read, out written (the same for a socket).
class DescriptorConnection {
 public:
  DescriptorConnection(int in, int out);
  ~DescriptorConnection();
  DescriptorConnection(const DescriptorConnection&) = delete;
  DescriptorConnection& operator=(const DescriptorConnection&) = delete;

  // What has been typed, without waiting; false when the caller hung up (end of input, a closed
  // socket).
  bool Read(std::string& bytes);
  // write(2) without blocking, for DoorLink; -1 with EPIPE when the caller is gone.
  ssize_t Write(const char* data, size_t size);
  // Waits up to timeoutMs for typed bytes, a hang-up or (when writing) room to write.
  void Wait(int timeoutMs, bool writing);
  int In() const { return in_; }

 private:
  int in_;
  int out_;
  bool socket_ = false;
};

}  // namespace kelvaro::platform::door
