// The frame slots of a host that shows frames as they come: one per refresh of the VGA's 70 Hz
// mode, whose dot clock of 25.175 MHz draws 800 x 449 pixels a frame.
#pragma once

#include <cstdint>

namespace kelvaro::platform {

class FramePacer {
 public:
  static constexpr int64_t PixelClockHz = 25'175'000;
  static constexpr int64_t PixelsPerFrame = 800 * 449;

  // The time at which the frame that asks at nowNs may be shown: the next slot of the grid,
  // or now when that slot has passed already (a slow frame restarts the grid; no catching up).
  int64_t NextSlot(int64_t nowNs) {
    if (started_) {
      ++slots_;
      const int64_t slot = anchorNs_ + SlotOffsetNs(slots_);
      if (slot >= nowNs) return slot;
    }
    started_ = true;
    anchorNs_ = nowNs;
    slots_ = 0;
    return nowNs;
  }
  // The first slot that begins offsetNs or later after the grid's first: where something that
  // happens that long after the first frame is seen.
  static int64_t FirstSlotFrom(int64_t offsetNs) {
    __extension__ using Wide = __int128;
    constexpr Wide perSlot = static_cast<Wide>(PixelsPerFrame) * 1'000'000'000;
    return static_cast<int64_t>((static_cast<Wide>(offsetNs) * PixelClockHz + perSlot - 1) /
                                perSlot);
  }
  static int64_t SlotOffsetNs(int64_t slots) {
    __extension__ using Wide = __int128;
    return static_cast<int64_t>(static_cast<Wide>(slots) * PixelsPerFrame * 1'000'000'000 /
                                PixelClockHz);
  }

 private:
  bool started_ = false;
  int64_t anchorNs_ = 0;
  int64_t slots_ = 0;
};

}  // namespace kelvaro::platform
