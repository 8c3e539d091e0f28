// The rotating logo: texture coordinate table, rasteriser, turn and drift.
#pragma once

#include <cstdint>

#include "state.h"

namespace kelvaro {

constexpr int TexCoordFirstLength = 90;
constexpr int TexCoordLastLength = 142;

extern uint8_t TexCoordTable[TexCoordLastLength - TexCoordFirstLength + 1][LogoSize];

void BuildTexCoordTable();
// The logo coordinate of pixel i of a stepped line of the given length (90..142).
inline uint8_t TexCoord(int length, int i) {
  return TexCoordTable[length - TexCoordFirstLength][i];
}

struct LogoPoint {
  int16_t x;
  int16_t y;
};

void DrawRotatedLogo();
// One line of the logo from a point of the edge walk along the frame's span vector, clipped to
// the frame; DrawRotatedLogo draws with it the lines that reach past the frame.
void DrawTexturedSpan(int16_t startX, int16_t startY, uint8_t logoRow, LogoPoint span);
void StepLogoMotion();
void StepLogoAngle();

// What one frame's angle and centre make of the square: its corners, the edge that is walked,
// the span every line follows, and which axis each of the two steps along.
struct LogoGeometry {
  int16_t turn;      // angle + 45, wrapped to 16 bits: the direction of the last corner
  int16_t a;         // cos(turn) * 100, rounded
  int16_t b;         // sin(turn) * 100, rounded
  LogoPoint first;   // where texel (0, 0) lands
  LogoPoint second;  // texel (0, 142)
  LogoPoint third;   // texel (142, 0)
  LogoPoint edge;    // second - first
  LogoPoint span;    // third - first
  int16_t length;    // of the edge walk and of every line
  bool edgeXMajor;
  bool spanXMajor;
};

// The frame's only floating-point work: one cosine and one sine.
LogoGeometry ComputeLogoGeometry(int16_t angle, int16_t centerX, int16_t centerY);

}  // namespace kelvaro
