// Blocking waits in milliseconds.
#pragma once

#include <cstdint>

namespace kelvaro::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Delay(uint32_t milliseconds) = 0;
};

}  // namespace kelvaro::platform
