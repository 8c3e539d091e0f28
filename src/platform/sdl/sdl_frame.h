// What the window shows and when, without SDL: the 4:3 picture's place in the drawable, the
// two scaling steps, the default window size, the colours of the DAC and the frame slots.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "pc/vga.h"

namespace kelvaro::platform::sdl {

constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle in a drawable of width x height, centred (black bars around it).
inline Rect PictureRect(int width, int height) {
  Rect r;
  if (width <= 0 || height <= 0) return r;
  if (static_cast<int64_t>(width) * 3 <= static_cast<int64_t>(height) * 4) {
    r.w = width;
    r.h = static_cast<int>((static_cast<int64_t>(width) * 3 + 2) / 4);
  } else {
    r.h = height;
    r.w = static_cast<int>((static_cast<int64_t>(height) * 4 + 1) / 3);
  }
  r.w = std::min(r.w, width);
  r.h = std::min(r.h, height);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

// The whole multiples of the 320x200 picture that nearest-neighbour scaling makes before the
// one linear step down to the rectangle: the smallest that are at least as large.
struct Prescale {
  int x = 1, y = 1;
  bool operator==(const Prescale&) const = default;
};
inline Prescale PrescaleFor(const Rect& picture) {
  Prescale p;
  p.x = std::max(1, (picture.w + PictureWidth - 1) / PictureWidth);
  p.y = std::max(1, (picture.h + PictureHeight - 1) / PictureHeight);
  return p;
}

// The default window: the largest whole multiple of 320x240 that leaves a tenth of the usable
// desktop free in each direction; never smaller than 320x240.
inline int DefaultWindowScale(int usableWidth, int usableHeight) {
  const int byWidth = usableWidth * 9 / 10 / 320;
  const int byHeight = usableHeight * 9 / 10 / 240;
  return std::max(1, std::min(byWidth, byHeight));
}

// The 256 colours as ARGB8888, as the display shows the DAC: each 6-bit component scaled to
// 8 bits, and every pixel's index passed through the pixel mask.
inline std::array<uint32_t, 256> DisplayColours(const pc::VgaDac& dac) {
  std::array<uint32_t, 256> colours{};
  const auto& table = dac.Table();
  for (int i = 0; i < 256; ++i) {
    const int entry = (i & dac.PixelMask()) * 3;
    colours[i] = 0xFF000000u | static_cast<uint32_t>(pc::VgaDac::To8Bit(table[entry])) << 16 |
                 static_cast<uint32_t>(pc::VgaDac::To8Bit(table[entry + 1])) << 8 |
                 pc::VgaDac::To8Bit(table[entry + 2]);
  }
  return colours;
}

// One frame per refresh of the VGA's 70 Hz mode: 25.175 MHz / (800 x 449) lines.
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

}  // namespace kelvaro::platform::sdl
