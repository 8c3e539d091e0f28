// The graphics screen as a VGA monitor showed it: each line of the 320x200 mode is scanned
// twice, into twice the lines, and the second pass of a line is darker, lit a little by the
// line below it (the glow of its neighbour's beam); then nearest-neighbour to any size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/vga.h"
#include "platform/picture/picture_scaler.h"

namespace kelvaro::platform {

class CrtScaler {
 public:
  static constexpr int SourceWidth = pc::Vga::ScreenWidth;
  static constexpr int SourceHeight = pc::Vga::ScreenHeight;
  static constexpr int ScanLines = 2 * SourceHeight;

  // The second scan of a line, one 8-bit channel of its colour and of the line below's (black
  // under the last line): three parts its own and one the neighbour's, at 5/8 of the light.
  static constexpr uint32_t DarkChannel(uint32_t own, uint32_t below) {
    return (3 * own + below) * 5 / 32;
  }

  // Prepares the tables for a destination of width x height, both at least 1. Memory is taken
  // here, when the size changes, and never by Scale.
  void Resize(int width, int height);
  int Width() const { return nearest_.Width(); }
  int Height() const { return nearest_.Height(); }

  // Writes the Width() x Height() picture of the SourceWidth x SourceHeight indices of screen,
  // each shown as its ARGB8888 entry of colours, to rows of pitchBytes bytes from destination
  // (32-bit aligned). The scan lines go through the nearest-neighbour scaler as a source of
  // ScanLines rows: destination row y shows scan line (2y + 1) * ScanLines / (2 * height),
  // rounded down, and columns as the window has them.
  void Scale(const uint8_t* screen, const std::array<uint32_t, 256>& colours, void* destination,
             ptrdiff_t pitchBytes);

 private:
  // Source line `line` in colours, each converted once a picture: the two last asked for are
  // kept, and black stands under the last line.
  const uint32_t* Line(const uint8_t* screen, const std::array<uint32_t, 256>& colours, int line);

  PictureScaler nearest_;
  std::array<std::vector<uint32_t>, 2> lines_;
  std::array<int, 2> lineIndex_{-1, -1};
  std::vector<uint32_t> black_;
};

}  // namespace kelvaro::platform
