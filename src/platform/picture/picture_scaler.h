// The nearest-neighbour scaler of the window and the recorder's videos, without SDL: a picture
// of palette indices (the graphics screen, or the text screen's raster) turned into 32-bit
// pixels of any size, and the note of what was last shown, so that an unchanged picture is not
// converted again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/vga.h"

namespace kelvaro::platform {

using DisplayColourTable = std::array<uint32_t, 256>;

// Which source pixel a destination pixel shows, column by column and row by row.
enum class Sampling {
  // The one under its centre: (2x + 1) * source / (2 * size), rounded down. The window's.
  Centre,
  // The one under its top-left corner: x * source / size, rounded down. The recorder's videos.
  Corner,
};

// A whole multiple of the source's width repeats every source pixel that many times, and every
// source row is converted once and its repeats copied as whole rows.
class PictureScaler {
 public:
  // Prepares the tables for a source of sourceWidth x sourceHeight indices (the graphics screen
  // unless said) to a destination of width x height, all at least 1. Memory is taken here, when
  // a size changes, and never by Scale.
  void Resize(int width, int height, Sampling sampling = Sampling::Centre,
              int sourceWidth = pc::Vga::ScreenWidth, int sourceHeight = pc::Vga::ScreenHeight);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes the Width() x Height() picture of the source's indices, each shown as its entry of
  // colours, to rows of pitchBytes bytes from destination (32-bit aligned).
  void Scale(const uint8_t* source, const DisplayColourTable& colours, void* destination,
             ptrdiff_t pitchBytes);

  // The same for a source whose rows are made as they are needed: rowOf(r, line) writes source
  // row r, in colours, to line (SourceWidth() of them). Only the rows that some destination row
  // shows are asked for, in order.
  template <class RowOf>
  void ScaleRows(RowOf&& rowOf, void* destination, ptrdiff_t pitchBytes) {
    auto* const base = static_cast<uint8_t*>(destination);
    const size_t rowBytes = static_cast<size_t>(width_) * sizeof(uint32_t);
    for (int r = 0; r < sourceHeight_; ++r) {
      const int first = firstRow_[r];
      const int end = firstRow_[r + 1];
      if (first == end) continue;
      auto* const row = reinterpret_cast<uint32_t*>(base + first * pitchBytes);
      if (wholeFactor_ == 1) {
        rowOf(r, row);
      } else {
        rowOf(r, line_.data());
        ExpandRow(line_.data(), row);
      }
      for (int y = first + 1; y < end; ++y) std::memcpy(base + y * pitchBytes, row, rowBytes);
    }
  }
  int SourceWidth() const { return sourceWidth_; }

 private:
  void ExpandRow(const uint32_t* line, uint32_t* row) const;

  int width_ = 0;
  int height_ = 0;
  Sampling sampling_ = Sampling::Centre;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  int wholeFactor_ = 0;                 // width / sourceWidth when that is a whole number, else 0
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

}  // namespace kelvaro::platform
