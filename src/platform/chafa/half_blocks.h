// The 320x200 screen straight to half-block cells: each half of a cell the mean of the screen
// pixels it covers (a box filter over the screen's indices through the DAC's shown colours),
// and those means in the colours a terminal takes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/chafa/symbol_cells.h"
#include "platform/chafa/terminal_mode.h"
#include "platform/vga_text/shown_screen.h"

namespace kelvaro::platform::chafa {

// Packed 0xRRGGBB.
constexpr uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

class HalfBlockSampler {
 public:
  // A picture of columns x rows cells over the whole screen; nothing when either is 0.
  void Resize(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  // The means of every half of every cell for this screen memory (its spare line left out).
  void Sample(const uint8_t* screenMemory, const ShownColourTable& colours);
  uint32_t Upper(int column, int row) const { return halves_[Index(column, 2 * row)]; }
  uint32_t Lower(int column, int row) const { return halves_[Index(column, 2 * row + 1)]; }

 private:
  // The screen pixels (or lines) one output column (or half row) covers, from first, with the
  // share of each in 1/WeightScale at weights[offset...], the shares summing to WeightScale.
  struct Span {
    int first = 0;
    int count = 0;
    size_t offset = 0;
  };
  static void Spans(int sourceLength, int count, std::vector<Span>& spans,
                    std::vector<uint32_t>& weights);
  size_t Index(int column, int halfRow) const {
    return static_cast<size_t>(halfRow) * static_cast<size_t>(columns_) +
           static_cast<size_t>(column);
  }

  int columns_ = 0;
  int rows_ = 0;
  std::vector<Span> columnSpans_;
  std::vector<Span> halfRowSpans_;
  std::vector<uint32_t> columnWeights_;
  std::vector<uint32_t> halfRowWeights_;
  std::vector<uint32_t> halves_;  // half row by half row
  std::vector<uint64_t> line_;    // one half row's lines summed, a pixel's components in lanes
};

// The 16 colours terminal indices 0-15 stand for (ANSI order: black, red, green, yellow, blue,
// magenta, cyan, white, then the bright eight), as the VGA's text mode shows them.
extern const std::array<uint32_t, 16> AnsiColours;

// The colour of the terminal's palette nearest a packed colour: the colour itself in direct
// colour, an index of the 256-colour cube (16-231) or grey ramp (232-255) (the 16 below them
// are the user's theme), or of the first 16 or 8 ANSI colours.
uint32_t NearestColour(ColourDepth depth, uint32_t rgb);
// The index among the first `count` ANSI colours nearest a packed colour.
uint32_t NearestAnsiColour(uint32_t rgb, int count);
// What a colour of the terminal's palette shows, packed.
uint32_t PaletteColour(ColourDepth depth, uint32_t colour);

// The sampled cells as upper half blocks in the terminal's colours (the grid sized to match).
void HalfBlockGrid(const HalfBlockSampler& sampler, ColourDepth depth, SymbolGrid& grid);

}  // namespace kelvaro::platform::chafa
