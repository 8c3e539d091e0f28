#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "logo/logo.h"
#include "state.h"

namespace kelvaro {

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

void DrawRotatedLogoReference() {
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

namespace {

// The shape every line of the frame shares: where pixel i lies from the line's start, and the
// logo column it shows (as the offset of that column in the logo).
int32_t spanPixelOffsets[LogoSize];
int16_t spanTexelColumns[LogoSize];

void TraceFrameSpan(const LogoGeometry& g) {
  const int16_t lengthX = Abs16(g.span.x);
  const int16_t lengthY = Abs16(g.span.y);
  const int16_t stepX = g.span.x < 0 ? -1 : 1;
  const int32_t stepY = g.span.y < 0 ? -ScreenWidth : ScreenWidth;
  const bool xMajor = g.spanXMajor;
  const int16_t major = xMajor ? lengthX : lengthY;
  const int16_t minor = xMajor ? lengthY : lengthX;
  const int32_t majorStep = xMajor ? stepX : stepY;
  const int32_t minorStep = xMajor ? stepY : stepX;
  int32_t offset = 0;
  int16_t error = 0;
  for (int i = 0; i <= major; ++i) {
    spanPixelOffsets[i] = offset;
    spanTexelColumns[i] = static_cast<int16_t>(TexCoord(major, i) * LogoSize);
    offset += majorStep;
    error = static_cast<int16_t>(error + minor);
    if (error >= major) {
      offset += minorStep;
      error = static_cast<int16_t>(error - major);
    }
  }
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
    if (line[neighbour] == backgroundLine[neighbour]) line[neighbour] = colour;
  }
}

}  // namespace

void DrawRotatedLogo() {
  const LogoGeometry g =
      ComputeLogoGeometry(introState.angle, introState.centerX, introState.centerY);
  frameSpan = g.span;
  TraceFrameSpan(g);
  const int length = g.length;
  const int fillStep = g.spanXMajor ? ScreenWidth : 1;
  // The box that a line and its fill neighbours cover, from the line's start.
  const int left = std::min<int>(0, g.span.x);
  const int right = std::max<int>(0, g.span.x) + (g.spanXMajor ? 0 : 1);
  const int top = std::min<int>(0, g.span.y);
  const int bottom = std::max<int>(0, g.span.y) + (g.spanXMajor ? 1 : 0);

  const int16_t stepX = g.first.x > g.second.x ? -1 : 1;
  const int16_t stepY = g.first.y > g.second.y ? -1 : 1;
  const int16_t minor = g.edgeXMajor ? Abs16(g.edge.y) : Abs16(g.edge.x);
  int16_t x = g.first.x;
  int16_t y = g.first.y;
  int16_t error = 0;
  for (int k = 0; k <= length; ++k) {
    const uint8_t logoRow = TexCoord(length, k);
    const bool inside =
        x + left >= 0 && x + right < ScreenWidth && y + top >= 0 && y + bottom < ScreenHeight;
    if (inside) {
      DrawInsideSpan(x, y, logoRow, length, fillStep);
    } else {
      DrawTexturedSpan(x, y, logoRow);
    }
    if (g.edgeXMajor) {
      x = static_cast<int16_t>(x + stepX);
    } else {
      y = static_cast<int16_t>(y + stepY);
    }
    error = static_cast<int16_t>(error + minor);
    if (error >= length) {
      if (g.edgeXMajor) {
        y = static_cast<int16_t>(y + stepY);
      } else {
        x = static_cast<int16_t>(x + stepX);
      }
      error = static_cast<int16_t>(error - length);
    }
  }
}

}  // namespace kelvaro
