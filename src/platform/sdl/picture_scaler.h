// The picture on its way to the window, without SDL: the graphics screen of palette indices
// turned into ARGB8888 of any size by nearest-neighbour scaling, and the note of what was last
// shown, so that an unchanged picture is not converted again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/vga.h"

namespace kelvaro::platform::sdl {

using DisplayColourTable = std::array<uint32_t, 256>;

// Every destination pixel shows the source pixel under its centre: column x shows source column
// (2x + 1) * SourceWidth / (2 * width), rounded down, and rows likewise. A whole multiple of the
// source's width repeats every source pixel that many times, and every source row is converted
// once and its repeats copied as whole rows.
class PictureScaler {
 public:
  static constexpr int SourceWidth = pc::Vga::ScreenWidth;
  static constexpr int SourceHeight = pc::Vga::ScreenHeight;

  // Prepares the tables for a destination of width x height, both at least 1. Memory is taken
  // here, when the size changes, and never by Scale.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes the Width() x Height() picture of the SourceWidth x SourceHeight indices of screen, each
  // shown as its entry of colours, to rows of pitchBytes bytes from destination (32-bit aligned).
  void Scale(const uint8_t* screen, const DisplayColourTable& colours, void* destination,
             ptrdiff_t pitchBytes);

 private:
  void ExpandRow(const uint32_t* line, uint32_t* row) const;

  int width_ = 0;
  int height_ = 0;
  int wholeFactor_ = 0;                 // width / SourceWidth when that is a whole number, else 0
  std::vector<uint16_t> sourceColumn_;  // of every destination column
  std::vector<int> firstRow_;           // of every source row, and one past the last row
  std::vector<uint32_t> line_;          // one source row in colours
};

// What the window shows now: a picture and its colours are new when either differs from the
// last ones noted.
class ShownPicture {
 public:
  // Notes the picture; true when it differs from the one noted before (or none was).
  bool Update(const uint8_t* screen, const DisplayColourTable& colours);
  // Forgets the picture, so that the next one counts as new.
  void Forget() { known_ = false; }

 private:
  bool known_ = false;
  std::array<uint8_t, pc::Vga::ScreenBytes> screen_{};
  DisplayColourTable colours_{};
};

}  // namespace kelvaro::platform::sdl
