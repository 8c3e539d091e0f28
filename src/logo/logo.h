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

// The shape every line of a frame shares, traced once from the span vector: where each pixel of
// a line lies from its start, and the logo column it shows.
struct SpanShape {
  int length;   // the line's major length: it has length + 1 pixels
  bool xMajor;  // then the fill neighbour is below, else to the right
  // Pixel i lies offset[i] on in the frame from the line's start and shows logo column
  // column[i]; the hot loop reads only these two, dx and dy serve the clipping at a line's ends.
  int32_t offset[LogoSize];
  uint8_t column[LogoSize];
  int16_t dx[LogoSize], dy[LogoSize];  // its steps from the line's start along x and y
  // The first pixel that shows logo column u or one after it (length + 1 if none does), for u up
  // to 143: the pixels showing columns a up to b are firstPixel[a] up to firstPixel[b].
  uint8_t firstPixel[LogoSize + 1];
};
void TraceSpan(LogoPoint span, SpanShape& shape);

// The logo read row by row: row v's texels side by side (the logo itself keeps a column's
// together), and its opaque texels as runs of columns, from bounds[v][0] up to bounds[v][1],
// from bounds[v][2] up to bounds[v][3], and so on.
struct LogoRows {
  uint8_t texels[LogoSize][LogoSize];
  uint8_t boundCount[LogoSize];
  uint8_t bounds[LogoSize][LogoSize + 1];
};
void ReadLogoRows(LogoRows& rows);

void DrawRotatedLogo();
// One line of the logo from a point of the edge walk, in the traced shape of the frame's span,
// clipped to the frame; only the row's opaque runs are visited. coverRow is the logo row of the
// next line when that line lies one fill neighbour on from this one (its pixel i on pixel i's
// neighbour), else negative.
void DrawTexturedSpan(int16_t startX, int16_t startY, uint8_t logoRow, const SpanShape& shape,
                      const LogoRows& rows, int coverRow = -1);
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
