// The zoom's copy done as plainly as it is described, pixel by pixel: the oracle that the tuned
// copies of ZoomBlit are held against.
#pragma once

#include <cstdint>

#include "pc/vga.h"
#include "platform/machine.h"
#include "state.h"
#include "zoom/zoom.h"

namespace kelvaro::testing_support {

// The walk along the width row, pixel by pixel, for every window row of the level.
inline void ZoomBlitStepped() {
  const uint8_t* widths = &ZoomWidthTable[introState.zoomLevel * ScreenWidth];
  uint8_t* screen = platform::vga().ScreenMemory();
  uint16_t rowStart = ZoomOffsetTable[introState.zoomLevel];
  uint16_t line = 0;
  uint16_t row = 0;
  // A height-2 row that begins on line 199 spills into the screen's spare line 200.
  while (line < ScreenHeight) {
    uint16_t dest = static_cast<uint16_t>(line * ScreenWidth);
    const uint16_t lineEnd = static_cast<uint16_t>(dest + ScreenWidth);
    const uint8_t height = widths[row];
    line = static_cast<uint16_t>(line + height);
    uint16_t source = rowStart;
    uint16_t column = 0;
    do {
      const uint8_t value = workFrame[source];
      const uint8_t width = widths[column];
      screen[dest] = value;
      // A width-2 pixel that begins in column 319 sets column 319 only.
      const bool both = width == 2 && dest + 1 < lineEnd;
      if (both) screen[dest + 1] = value;
      if (height == 2) {
        screen[dest + ScreenWidth] = value;
        if (both) screen[dest + ScreenWidth + 1] = value;
      }
      dest = static_cast<uint16_t>(dest + width);
      ++source;
      ++column;
    } while (dest < lineEnd);
    ++row;
    rowStart = static_cast<uint16_t>(rowStart + ScreenWidth);
  }
}

}  // namespace kelvaro::testing_support
