// The keyboard as the DOS console reads it: one byte per read, extended keys as 0 then scan code.
#pragma once

#include <cstdint>

namespace kelvaro::platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Never waits for a key. A pending scan code counts as a waiting key.
  // This is also the frame boundary: the frame loop polls once per frame, after the zoom has
  // written the screen, so the real machine presents the screen here and first sleeps until the
  // next display slot of the VGA mode's 70.086 Hz refresh.
  // The virtual machine counts a frame here. Nothing else in the loop touches the host.
  virtual bool KeyPressed() = 0;
  // One byte: a character code, 0 for a key without one (its scan code comes next), 3 for break.
  virtual uint8_t ReadKey() = 0;
};

}  // namespace kelvaro::platform
