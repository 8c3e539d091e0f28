// The rotated logo drawn as plainly as it is described, one pixel at a time: the oracle that
// the tuned DrawRotatedLogo is held against.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "logo/logo.h"
#include "state.h"

namespace kelvaro::testing_support {

// The edge walk from the first corner and, from every point of it, one line along the span,
// each with its own error stepper; pixels and fill neighbours off the frame are dropped.
inline void DrawRotatedLogoStepped() {
  const LogoGeometry g =
      ComputeLogoGeometry(introState.angle, introState.centerX, introState.centerY);
  const auto put = [](int x, int y, uint8_t colour, bool onlyOverBackground) {
    if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
    const int at = y * ScreenWidth + x;
    if (!onlyOverBackground || workFrame[at] == backgroundFrame[at]) workFrame[at] = colour;
  };
  const int edgeX = std::abs(g.edge.x), edgeY = std::abs(g.edge.y);
  const int edgeStepX = g.first.x > g.second.x ? -1 : 1;
  const int edgeStepY = g.first.y > g.second.y ? -1 : 1;
  const int length = edgeX > edgeY ? edgeX : edgeY;
  const int spanX = std::abs(g.span.x), spanY = std::abs(g.span.y);
  const int lineStepX = g.span.x < 0 ? -1 : 1;
  const int lineStepY = g.span.y < 0 ? -1 : 1;
  const bool lineXMajor = spanX > spanY;
  const int lineLength = lineXMajor ? spanX : spanY;

  int x = g.first.x, y = g.first.y;
  int16_t error = 0;
  for (int k = 0; k <= length; ++k) {
    const int logoRow = TexCoord(length, k);
    int px = x, py = y;
    int16_t lineError = 0;
    for (int i = 0; i <= lineLength; ++i) {
      const uint8_t colour = logoImage[TexCoord(lineLength, i) * LogoSize + logoRow];
      if (colour != 0) {
        put(px, py, colour, false);
        put(lineXMajor ? px : px + 1, lineXMajor ? py + 1 : py, colour, true);
      }
      if (lineXMajor) {
        px += lineStepX;
        lineError = static_cast<int16_t>(lineError + spanY);
        if (lineError >= lineLength) {
          py += lineStepY;
          lineError = static_cast<int16_t>(lineError - lineLength);
        }
      } else {
        py += lineStepY;
        lineError = static_cast<int16_t>(lineError + spanX);
        if (lineError >= lineLength) {
          px += lineStepX;
          lineError = static_cast<int16_t>(lineError - lineLength);
        }
      }
    }
    if (edgeX > edgeY) {
      x += edgeStepX;
      error = static_cast<int16_t>(error + edgeY);
      if (error >= length) {
        y += edgeStepY;
        error = static_cast<int16_t>(error - length);
      }
    } else {
      y += edgeStepY;
      error = static_cast<int16_t>(error + edgeX);
      if (error >= length) {
        x += edgeStepX;
        error = static_cast<int16_t>(error - length);
      }
    }
  }
}

}  // namespace kelvaro::testing_support
