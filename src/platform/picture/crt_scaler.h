// The graphics screen as a VGA monitor showed it: the 200 lines of the 320x200 mode are each
// scanned twice, into 400 lines, and the second pass of a line is darker, lit a little by the
// line below it (the glow of its neighbour's beam); then nearest-neighbour to any size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/vga.h"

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
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes the Width() x Height() picture of the SourceWidth x SourceHeight indices of screen,
  // each shown as its ARGB8888 entry of colours, to rows of pitchBytes bytes from destination
  // (32-bit aligned). Destination row y shows scan line (2y + 1) * ScanLines / (2 * height),
  // rounded down, and columns as the nearest-neighbour scaler has them.
  void Scale(const uint8_t* screen, const std::array<uint32_t, 256>& colours, void* destination,
             ptrdiff_t pitchBytes);

 private:
  int width_ = 0;
  int height_ = 0;
  int wholeFactor_ = 0;                 // width / SourceWidth when that is a whole number, else 0
  std::vector<uint16_t> sourceColumn_;  // of every destination column
  std::vector<int> firstRow_;           // of every scan line, and one past the last row
  std::vector<uint32_t> bright_, below_, dark_;  // one source line each, in colours
};

}  // namespace kelvaro::platform
