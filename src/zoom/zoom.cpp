#include "zoom/zoom.h"

#include "platform/machine.h"
#include "state.h"

uint16_t ZoomOffsetTable[ZoomLevelCount];
uint8_t ZoomWidthTable[ZoomLevelCount * 320];

void BuildZoomOffsetTable() {
  for (int level = 0; level < ZoomLevelCount; ++level) {
    const int32_t row = RoundHalfEven(level * 0.5L);
    const int32_t column = RoundHalfEven(level * 0.8L);
    ZoomOffsetTable[level] = static_cast<uint16_t>(row * ScreenWidth + column);
  }
}

void BuildZoomWidthTable() {
  for (int level = 0; level < ZoomLevelCount; ++level) {
    for (int p = 0; p < 320; ++p) {
      const int32_t begin = RoundHalfEven(static_cast<long double>(level * p) / 100.0L);
      const int32_t end = RoundHalfEven(static_cast<long double>(level * (p + 1)) / 100.0L);
      ZoomWidthTable[level * 320 + p] = static_cast<uint8_t>(end - begin + 1);
    }
  }
}

void ZoomBlit() {
  const uint8_t* widths = &ZoomWidthTable[introState.zoomLevel * 320];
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

void StepZoom() {
  const int16_t step = static_cast<int16_t>(1 + introState.zoomLevel / 15);
  if (introState.zoomShrinking == 0) {
    introState.zoomLevel = static_cast<int16_t>(introState.zoomLevel + step);
  } else {
    introState.zoomLevel = static_cast<int16_t>(introState.zoomLevel - step);
  }
  if (introState.zoomLevel >= 100) {
    introState.zoomLevel = 100;
    introState.zoomShrinking = 1;
  }
  if (introState.zoomLevel <= 0) {
    introState.zoomLevel = 0;
    introState.zoomShrinking = 0;
  }
}
