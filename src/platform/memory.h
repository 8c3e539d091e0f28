// Heap blocks that live until the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvaro::platform {

class Memory {
 public:
  virtual ~Memory() = default;
  // A block of the given size, or nullptr when there is not enough memory. Never released.
  virtual uint8_t* Allocate(size_t bytes) = 0;
};

}  // namespace kelvaro::platform
