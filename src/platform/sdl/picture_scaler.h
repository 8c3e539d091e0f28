// The picture on its way to the window, without SDL: the 320x200 screen of palette indices
// turned into ARGB8888 of any size by nearest-neighbour scaling, and the note of what was last
// shown, so that an unchanged picture is not converted again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvaro::platform::sdl {

using DisplayColourTable = std::array<uint32_t, 256>;

// Every destination pixel shows the source pixel under its centre: column x shows source column
// (2x + 1) * 320 / (2 * width), rounded down, and rows likewise. A whole multiple of 320 wide
// repeats every source pixel that many times, and every source row is converted once and its
// repeats copied as whole rows.
class PictureScaler {
 public:
  static constexpr int SourceWidth = 320;
  static constexpr int SourceHeight = 200;

  // Prepares the tables for a destination of width x height, both at least 1. Memory is taken
  // here, when the size changes, and never by Scale.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes the Width() x Height() picture of the 64000 indices of screen, each shown as its
  // entry of colours, to rows of pitchBytes bytes from destination (32-bit aligned).
  void Scale(const uint8_t* screen, const DisplayColourTable& colours, void* destination,
             ptrdiff_t pitchBytes);

 private:
  void ExpandRow(const uint32_t* line, uint32_t* row) const;

  int width_ = 0;
  int height_ = 0;
  int wholeFactor_ = 0;                 // width / 320 when that is a whole number, else 0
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
  std::array<uint8_t, PictureScaler::SourceWidth * PictureScaler::SourceHeight> screen_{};
  DisplayColourTable colours_{};
};

}  // namespace kelvaro::platform::sdl
