// The zoom effect: tables built at start-up, the scaled copy to the screen, the pulse.
#pragma once

#include <cstdint>

#include "state.h"

namespace kelvaro {

constexpr int ZoomLevelCount = 101;

extern uint16_t ZoomOffsetTable[ZoomLevelCount];
extern uint8_t ZoomWidthTable[ZoomLevelCount * ScreenWidth];

void BuildZoomOffsetTable();
void BuildZoomWidthTable();
void ZoomBlit();
void StepZoom();

// The ways of doing ZoomBlit's copy, both giving the same screen. ZoomBlit takes the fastest
// that the processor has; tests hold each against a plain pixel-by-pixel copy.
enum class ZoomCopy {
  Gathered,  // each screen line looked up from one column map of the level
  Shuffled,  // each screen line assembled 16 pixels at a time by byte shuffles (SSSE3)
};
bool ZoomCopyAvailable(ZoomCopy copy);
void ZoomBlitWith(ZoomCopy copy);

}  // namespace kelvaro
