// The keyboard as the DOS console reads it: one byte per read, extended keys as 0 then scan code.
#pragma once

#include <cstdint>

namespace kelvaro::platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Never waits. A pending scan code counts as a waiting key.
  virtual bool KeyPressed() = 0;
  // One byte: a character code, 0 for a key without one (its scan code comes next), 3 for break.
  virtual uint8_t ReadKey() = 0;
};

}  // namespace kelvaro::platform
