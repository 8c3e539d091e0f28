// Placeholder until the zoom lands: a plain copy, which is what level 0 shows.
#include <cstring>

#include "platform/machine.h"
#include "state.h"
#include "zoom/zoom.h"

uint16_t ZoomOffsetTable[ZoomLevelCount];
uint8_t ZoomWidthTable[ZoomLevelCount * 320];

void BuildZoomOffsetTable() {}
void BuildZoomWidthTable() {}
void ZoomBlit() {
  std::memcpy(platform::vga().ScreenMemory(), workFrame, FrameBytes);
}
void StepZoom() {}
