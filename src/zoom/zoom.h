// The zoom effect: tables built at start-up, the scaled copy to the screen, the pulse.
#pragma once

#include <cstdint>

constexpr int ZoomLevelCount = 101;

extern uint16_t ZoomOffsetTable[ZoomLevelCount];
extern uint8_t ZoomWidthTable[ZoomLevelCount * 320];

void BuildZoomOffsetTable();
void BuildZoomWidthTable();
void ZoomBlit();
void StepZoom();
