#include <cmath>
#include <cstdlib>

#include "logo/logo.h"
#include "state.h"

namespace {

constexpr long double Pi = 3.14159265358979323846264338327950288L;

// The span of the frame being drawn; every line of a frame has this one shape.
LogoPoint frameSpan{};

int16_t Abs16(int16_t value) {
  return static_cast<int16_t>(std::abs(value));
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

void DrawTexturedSpan(int16_t startX, int16_t startY, uint8_t logoRow) {
  const int16_t lengthX = Abs16(frameSpan.x);
  const int16_t lengthY = Abs16(frameSpan.y);
  const int16_t stepX = frameSpan.x < 0 ? -1 : 1;
  const int16_t stepY = frameSpan.y < 0 ? -1 : 1;
  int16_t x = startX;
  int16_t y = startY;
  int16_t error = 0;
  if (lengthX > lengthY) {
    const int16_t major = lengthX;
    for (int i = 0; i <= major; ++i) {
      const uint8_t colour = logoImage[TexCoord(major, i) * LogoSize + logoRow];
      if (colour != 0) PutLogoPixel(x, y, x, y + 1, colour);
      x = static_cast<int16_t>(x + stepX);
      error = static_cast<int16_t>(error + lengthY);
      if (error >= major) {
        y = static_cast<int16_t>(y + stepY);
        error = static_cast<int16_t>(error - major);
      }
    }
  } else {
    const int16_t major = lengthY;
    for (int i = 0; i <= major; ++i) {
      const uint8_t colour = logoImage[TexCoord(major, i) * LogoSize + logoRow];
      if (colour != 0) PutLogoPixel(x, y, x + 1, y, colour);
      y = static_cast<int16_t>(y + stepY);
      error = static_cast<int16_t>(error + lengthX);
      if (error >= major) {
        x = static_cast<int16_t>(x + stepX);
        error = static_cast<int16_t>(error - major);
      }
    }
  }
}

void DrawRotatedLogo() {
  const LogoGeometry g =
      ComputeLogoGeometry(introState.angle, introState.centerX, introState.centerY);
  frameSpan = g.span;
  const int16_t stepX = g.first.x > g.second.x ? -1 : 1;
  const int16_t stepY = g.first.y > g.second.y ? -1 : 1;
  const int16_t lengthX = Abs16(g.edge.x);
  const int16_t lengthY = Abs16(g.edge.y);
  const int16_t length = g.length;
  int16_t x = g.first.x;
  int16_t y = g.first.y;
  int16_t error = 0;
  for (int k = 0; k <= length; ++k) {
    DrawTexturedSpan(x, y, TexCoord(length, k));
    if (g.edgeXMajor) {
      x = static_cast<int16_t>(x + stepX);
      error = static_cast<int16_t>(error + lengthY);
      if (error >= length) {
        y = static_cast<int16_t>(y + stepY);
        error = static_cast<int16_t>(error - length);
      }
    } else {
      y = static_cast<int16_t>(y + stepY);
      error = static_cast<int16_t>(error + lengthX);
      if (error >= length) {
        x = static_cast<int16_t>(x + stepX);
        error = static_cast<int16_t>(error - length);
      }
    }
  }
}
