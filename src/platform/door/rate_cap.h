// What a connection of some baud rate carries: ten bits a byte (a start and a stop bit), as a
// budget that fills with time up to a short burst, so that a slow link is sent no faster than it
// goes and the newest frame, not a backlog, waits for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kelvaro::platform::door {

class RateCap {
 public:
  static constexpr uint32_t BitsPerByte = 10;
  // At most this long's worth of bytes is sent at once.
  static constexpr int64_t BurstNs = 20'000'000;

  // 0 baud: no cap.
  explicit RateCap(uint32_t baud) : baud_(baud) {}

  bool Capped() const { return baud_ != 0; }
  // The bytes that may be sent at nowNs (any monotonic clock), SIZE_MAX without a cap.
  size_t Allowance(int64_t nowNs) {
    if (!Capped()) return SIZE_MAX;
    Refill(nowNs);
    return static_cast<size_t>(budget_ / ByteCost);
  }
  void Spend(size_t bytes) {
    if (Capped()) budget_ -= static_cast<int64_t>(bytes) * ByteCost;
  }
  // How long from nowNs until a byte may go; 0 when one may go now.
  int64_t WaitNs(int64_t nowNs) {
    if (!Capped()) return 0;
    Refill(nowNs);
    if (budget_ >= ByteCost) return 0;
    return (ByteCost - budget_ + baud_ - 1) / baud_;
  }

 private:
  // The budget is kept in bits times nanoseconds per second, so that time is never rounded away.
  static constexpr int64_t NsPerSecond = 1'000'000'000;
  static constexpr int64_t ByteCost = BitsPerByte * NsPerSecond;

  void Refill(int64_t nowNs) {
    const int64_t most = static_cast<int64_t>(baud_) * BurstNs + ByteCost;
    if (!started_) {
      started_ = true;
      lastNs_ = nowNs;
      budget_ = most;
      return;
    }
    const int64_t elapsed = std::clamp<int64_t>(nowNs - lastNs_, 0, NsPerSecond);
    lastNs_ = nowNs;
    budget_ = std::min(most, budget_ + elapsed * baud_);
  }

  int64_t baud_;
  bool started_ = false;
  int64_t lastNs_ = 0;
  int64_t budget_ = 0;
};

}  // namespace kelvaro::platform::door
