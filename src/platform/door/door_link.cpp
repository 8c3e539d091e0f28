/*
 * Sends a caller's bytes through a rate cap and does the polling, reading and writing on the
 * descriptors beneath. DoorLink hands bytes to its writer, whose write callback asks the cap how
 * many may go, passes that many to the given write and charges the cap for those taken.
 * DescriptorConnection keeps its reads and writes from blocking; Wait is where time is spent.
 */
#include "platform/door/door_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelvaro::platform::door {

DoorLink::DoorLink(Write write, uint32_t baud)
    : cap_(baud),
      write_(std::move(write)),
      writer_([this](const char* data, size_t size) -> ssize_t {
        // The cap is asked for the time that Send or Pump stored just before. At 9600 baud a first
        // write gets at most 20 bytes: 192 + 10 bits, divided by 10 and rounded down.
        const size_t allowed = std::min(size, cap_.Allowance(nowNs_));
        if (allowed == 0) {
          // A spent budget looks to the writer like a descriptor without room, and write_ is not
          // called.
          errno = EAGAIN;
          return -1;
        }
        const ssize_t wrote = write_(data, allowed);
        if (wrote > 0) cap_.Spend(static_cast<size_t>(wrote));
        return wrote;
      }) {}

void DoorLink::Send(std::string_view bytes, int64_t nowNs) {
  nowNs_ = nowNs;
  writer_.Send(bytes);
}

void DoorLink::Pump(int64_t nowNs) {
  nowNs_ = nowNs;
  writer_.Pump();
}

int64_t DoorLink::CapWaitNs(int64_t nowNs) {
  if (writer_.Idle()) return 0;
  return cap_.WaitNs(nowNs);
}

DescriptorConnection::DescriptorConnection(int in, int out) : in_(in), out_(out) {
  struct stat given {};
  socket_ = ::fstat(out_, &given) == 0 && S_ISSOCK(given.st_mode);
}

DescriptorConnection::~DescriptorConnection() = default;

bool DescriptorConnection::Read(std::string& bytes) {
  for (;;) {
    pollfd entry{in_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    if ((entry.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return true;
    char buffer[512];
    const ssize_t got = ::read(in_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (got <= 0) return false;
    bytes.append(buffer, static_cast<size_t>(got));
    if (static_cast<size_t>(got) < sizeof buffer) return true;
  }
}

ssize_t DescriptorConnection::Write(const char* data, size_t size) {
  if (socket_) return ::send(out_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  // A pipe or a tty the board shares: non-blocking for the one write only.
  const int flags = ::fcntl(out_, F_GETFL);
  const bool toggle = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (toggle) ::fcntl(out_, F_SETFL, flags | O_NONBLOCK);
  const ssize_t wrote = ::write(out_, data, size);
  // Putting the flags back may change errno, which the caller reads after -1.
  const int error = errno;
  if (toggle) ::fcntl(out_, F_SETFL, flags);
  errno = error;
  return wrote;
}

void DescriptorConnection::Wait(int timeoutMs, bool writing) {
  pollfd entries[2] = {{in_, POLLIN, 0}, {out_, POLLOUT, 0}};
  // One shared descriptor needs a single entry that carries both events.
  const nfds_t count = writing && out_ != in_ ? 2 : 1;
  if (writing && out_ == in_) entries[0].events |= POLLOUT;
  ::poll(entries, count, std::max(timeoutMs, 0));
}

}  // namespace kelvaro::platform::door
