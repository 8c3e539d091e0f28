// Heap blocks from the C++ allocator, never released before the process ends.
#pragma once

#include <new>

#include "platform/memory.h"

namespace kelvaro::platform {

class HeapMemory : public Memory {
 public:
  uint8_t* Allocate(size_t bytes) override { return new (std::nothrow) uint8_t[bytes]; }
};

}  // namespace kelvaro::platform
