#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "logo/logo.h"
#include "state.h"

namespace kelvaro {

namespace {

constexpr long double Pi = 3.14159265358979323846264338327950288L;

int16_t Abs16(int16_t value) {
  return static_cast<int16_t>(std::abs(value));
}

// The integer stepper of the edge walk and of every line. Its major axis is x when |x| > |y|
// (strictly), else y; it takes major + 1 points, one step along the major axis between each
// two, and a step along the other axis when the error, grown by the minor length each time,
// reaches the major one (then less it). Point i therefore lies i steps along the major axis
// and floor(i * minor / major) along the other; a step is -1 for a negative component, else
// +1. Calls visit(i, dx, dy) with point i's distance from the start.
template <typename Visit>
void StepAlong(LogoPoint vector, Visit visit) {
  const int16_t lengthX = Abs16(vector.x);
  const int16_t lengthY = Abs16(vector.y);
  const bool xMajor = lengthX > lengthY;
  const int16_t major = xMajor ? lengthX : lengthY;
  const int16_t minor = xMajor ? lengthY : lengthX;
  const int majorStep = (xMajor ? vector.x : vector.y) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? vector.y : vector.x) < 0 ? -1 : 1;
  int along = 0;
  int across = 0;
  int16_t error = 0;
  for (int i = 0; i <= major; ++i) {
    if (xMajor) {
      visit(i, along, across);
    } else {
      visit(i, across, along);
    }
    along += majorStep;
    error = static_cast<int16_t>(error + minor);
    if (error >= major) {
      across += minorStep;
      error = static_cast<int16_t>(error - major);
    }
  }
}

bool InFrame(int x, int y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// Paints one logo pixel and then closes the gap to the neighbour below or to the right, if no
// line has painted that neighbour yet. Pixels off the frame are dropped; their in-frame
// neighbours are still filled, so that what lies inside comes out as if nothing were clipped.
void PutLogoPixel(int x, int y, int neighbourX, int neighbourY, uint8_t colour) {
  if (InFrame(x, y)) workFrame[y * ScreenWidth + x] = colour;
  if (InFrame(neighbourX, neighbourY)) {
    const int neighbour = neighbourY * ScreenWidth + neighbourX;
    if (workFrame[neighbour] == backgroundFrame[neighbour]) workFrame[neighbour] = colour;
  }
}

}  // namespace

LogoGeometry ComputeLogoGeometry(int16_t angle, int16_t centerX, int16_t centerY) {
  LogoGeometry g{};
  g.turn = static_cast<int16_t>(angle + 45);
  const long double theta = g.turn * Pi / 180.0L;
  g.a = static_cast<int16_t>(RoundHalfEven(std::cos(theta) * 100.0L));
  g.b = static_cast<int16_t>(RoundHalfEven(std::sin(theta) * 100.0L));
  g.first = {static_cast<int16_t>(centerX - g.a), static_cast<int16_t>(centerY - g.b)};
  g.second = {static_cast<int16_t>(centerX - g.b), static_cast<int16_t>(centerY + g.a)};
  g.third = {static_cast<int16_t>(centerX + g.b), static_cast<int16_t>(centerY - g.a)};
  g.edge = {static_cast<int16_t>(g.a - g.b), static_cast<int16_t>(g.a + g.b)};
  g.span = {static_cast<int16_t>(g.a + g.b), static_cast<int16_t>(g.b - g.a)};
  g.edgeXMajor = Abs16(g.edge.x) > Abs16(g.edge.y);
  g.spanXMajor = Abs16(g.span.x) > Abs16(g.span.y);
  g.length = g.edgeXMajor ? Abs16(g.edge.x) : Abs16(g.edge.y);
  return g;
}

void DrawTexturedSpan(int16_t startX, int16_t startY, uint8_t logoRow, LogoPoint span) {
  const bool xMajor = Abs16(span.x) > Abs16(span.y);
  const int length = xMajor ? Abs16(span.x) : Abs16(span.y);
  StepAlong(span, [&](int i, int dx, int dy) {
    const uint8_t colour = logoImage[TexCoord(length, i) * LogoSize + logoRow];
    if (colour == 0) return;
    const int x = static_cast<int16_t>(startX + dx);
    const int y = static_cast<int16_t>(startY + dy);
    PutLogoPixel(x, y, xMajor ? x : x + 1, xMajor ? y + 1 : y, colour);
  });
}

namespace {

// The shape every line of the frame shares: where pixel i lies from the line's start, and the
// logo column it shows (as the offset of that column in the logo).
int32_t spanPixelOffsets[LogoSize];
int16_t spanTexelColumns[LogoSize];

void TraceFrameSpan(const LogoGeometry& g) {
  StepAlong(g.span, [&](int i, int dx, int dy) {
    spanPixelOffsets[i] = dy * ScreenWidth + dx;
    spanTexelColumns[i] = static_cast<int16_t>(TexCoord(g.length, i) * LogoSize);
  });
}

// One line wholly inside the frame, fill neighbours included: no clipping needed.
void DrawInsideSpan(int16_t startX, int16_t startY, uint8_t logoRow, int length, int fillStep) {
  const int start = startY * ScreenWidth + startX;
  uint8_t* const line = workFrame + start;
  const uint8_t* const backgroundLine = backgroundFrame + start;
  const uint8_t* const texels = logoImage.data() + logoRow;
  for (int i = 0; i <= length; ++i) {
    const uint8_t colour = texels[spanTexelColumns[i]];
    if (colour == 0) continue;
    const int pixel = spanPixelOffsets[i];
    line[pixel] = colour;
    const int neighbour = pixel + fillStep;
    const uint8_t below = line[neighbour];
    line[neighbour] = below == backgroundLine[neighbour] ? colour : below;
  }
}

}  // namespace

void DrawRotatedLogo() {
  const LogoGeometry g =
      ComputeLogoGeometry(introState.angle, introState.centerX, introState.centerY);
  TraceFrameSpan(g);
  const int length = g.length;
  const int fillStep = g.spanXMajor ? ScreenWidth : 1;
  // The box that a line and its fill neighbours cover, from the line's start.
  const int left = std::min<int>(0, g.span.x);
  const int right = std::max<int>(0, g.span.x) + (g.spanXMajor ? 0 : 1);
  const int top = std::min<int>(0, g.span.y);
  const int bottom = std::max<int>(0, g.span.y) + (g.spanXMajor ? 1 : 0);
  StepAlong(g.edge, [&](int k, int dx, int dy) {
    const auto x = static_cast<int16_t>(g.first.x + dx);
    const auto y = static_cast<int16_t>(g.first.y + dy);
    const uint8_t logoRow = TexCoord(length, k);
    const bool inside =
        x + left >= 0 && x + right < ScreenWidth && y + top >= 0 && y + bottom < ScreenHeight;
    if (inside) {
      DrawInsideSpan(x, y, logoRow, length, fillStep);
    } else {
      DrawTexturedSpan(x, y, logoRow, g.span);
    }
  });
}

}  // namespace kelvaro
