/*
 * Scales the 320x200 screen down or up to two colours a character cell, one for each half, and
 * reduces them to what the terminal can show. Resize works out which source pixels each column and
 * half row covers and with what weights; Sample applies them to a frame, and HalfBlockGrid turns
 * the sampled halves into symbol cells. A frame therefore needs Resize before Sample, and Sample
 * before HalfBlockGrid.
 */
#include "platform/chafa/half_blocks.h"

#include <algorithm>

#include "pc/vga.h"

namespace kelvaro::platform::chafa {

namespace {

constexpr int ScreenWidth = pc::Vga::ScreenWidth;
constexpr int ScreenHeight = pc::Vga::ScreenHeight;

// The shares of a span; a half's mean is its pixels' sum in 1/(WeightScale^2).
constexpr uint32_t WeightScale = 256;
constexpr uint32_t HalfOfProductScale = WeightScale * WeightScale / 2;
constexpr int ProductShift = 16;
static_assert(WeightScale * WeightScale == 1u << ProductShift);
constexpr int LaneBits = 21;
constexpr uint64_t LaneMask = (uint64_t{1} << LaneBits) - 1;
// A lane's sum reaches at most 65280, so it never carries into the next lane.
static_assert(255 * WeightScale <= LaneMask);

uint8_t Component(uint32_t rgb, int shift) {
  return static_cast<uint8_t>((rgb >> shift) & 0xFF);
}

int DistanceSquared(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Component's bytes are promoted to int, so the difference may be negative; the sum is at most
    // 3 * 255 * 255 = 195075.
    const int d = Component(a, shift) - Component(b, shift);
    sum += d * d;
  }
  return sum;
}

// The six levels of each component of the 256-colour cube, and its 24 greys.
constexpr std::array<uint8_t, 6> CubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int CubeFirst = 16;
constexpr int GreyFirst = 232;
constexpr int Greys = 24;
constexpr int GreyBase = 8;
constexpr int GreyStep = 10;

int NearestCubeLevel(uint8_t value) {
  // Halfway between the levels: 47.5, 115, 155, 195, 235.
  if (value < 48) return 0;
  if (value < 115) return 1;
  // From 95 on the levels are 40 apart: 154 gives 119 / 40 = 2 (level 135), 155 gives 120 / 40 = 3
  // (level 175).
  return (value - 35) / 40;
}

}  // namespace

const std::array<uint32_t, 16> AnsiColours = [] {
  std::array<uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    // Entry 1 takes TextModeColours[4], since AnsiColourNumber(1) is 4.
    const auto& rgb = TextModeColours[static_cast<size_t>(pc::AnsiColourNumber(i))];
    colours[static_cast<size_t>(i)] = PackRgb(rgb[0], rgb[1], rgb[2]);
  }
  return colours;
}();

void HalfBlockSampler::Spans(int sourceLength, int count, std::vector<Span>& spans,
                             std::vector<uint32_t>& weights) {
  // In units of 1/count of a source pixel, output k covers [k * length, (k + 1) * length) and
  // source pixel i covers [i * count, (i + 1) * count). Each share is the difference of the
  // rounded covered fraction before and after the pixel, so that the shares sum exactly.
  spans.assign(static_cast<size_t>(count), Span{});
  weights.clear();
  const int64_t length = sourceLength;
  for (int k = 0; k < count; ++k) {
    const int64_t start = k * length;
    const int64_t end = start + length;
    Span& span = spans[static_cast<size_t>(k)];
    span.first = static_cast<int>(start / count);
    span.offset = weights.size();
    // The - 1 keeps out a pixel that starts just where the output ends; for the last column that
    // would be pixel 320, past the line.
    const int last = static_cast<int>((end - 1) / count);
    uint32_t before = 0;
    for (int i = span.first; i <= last; ++i) {
      const int64_t covered = std::min<int64_t>(int64_t{i + 1} * count, end) - start;
      // With 320 pixels on 100 columns, column 0 covers 100, 200, 300 and then 320 units, rounded
      // to 80, 160, 240 and 256, so the weights are 80, 80, 80 and 16.
      const auto upTo = static_cast<uint32_t>((covered * WeightScale + length / 2) / length);
      weights.push_back(upTo - before);
      before = upTo;
    }
    span.count = last - span.first + 1;
  }
}

void HalfBlockSampler::Resize(int columns, int rows) {
  // An empty size becomes 0 by 0: the tables stay empty, Spans never divides by the count, and
  // Sample has nothing to loop over.
  if (columns <= 0 || rows <= 0) columns = rows = 0;
  columns_ = columns;
  rows_ = rows;
  Spans(ScreenWidth, columns, columnSpans_, columnWeights_);
  Spans(ScreenHeight, 2 * rows, halfRowSpans_, halfRowWeights_);
  halves_.assign(static_cast<size_t>(columns) * static_cast<size_t>(2 * rows), 0);
  line_.assign(static_cast<size_t>(ScreenWidth), 0);
}

void HalfBlockSampler::Sample(const uint8_t* screenMemory, const ShownColourTable& colours) {
  // The three components of a colour side by side in one word, each in a lane wide enough for
  // a half row's weighted sum of lines (at most 255 * WeightScale), so that the lines are summed
  // with one multiply a pixel.
  std::array<uint64_t, 256> packed;
  for (size_t i = 0; i < packed.size(); ++i) {
    packed[i] = uint64_t{colours[i][0]} | uint64_t{colours[i][1]} << LaneBits |
                uint64_t{colours[i][2]} << (2 * LaneBits);
  }
  uint64_t* line = line_.data();
  for (int halfRow = 0; halfRow < 2 * rows_; ++halfRow) {
    const Span& lines = halfRowSpans_[static_cast<size_t>(halfRow)];
    // The scaling is done in two passes: the half row's source lines are summed into line_ first,
    // still 320 entries wide, and the columns are then summed from that.
    for (int j = 0; j < lines.count; ++j) {
      const uint64_t weight = halfRowWeights_[lines.offset + static_cast<size_t>(j)];
      const uint8_t* pixel = screenMemory + (lines.first + j) * ScreenWidth;
      if (j == 0) {
        // The first line overwrites what the previous half row left, so line_ needs no clearing.
        for (int x = 0; x < ScreenWidth; ++x) line[x] = weight * packed[pixel[x]];
      } else {
        for (int x = 0; x < ScreenWidth; ++x) line[x] += weight * packed[pixel[x]];
      }
    }
    uint32_t* out = halves_.data() + Index(0, halfRow);
    for (int column = 0; column < columns_; ++column) {
      const Span& pixels = columnSpans_[static_cast<size_t>(column)];
      // Starting from a half makes the final shift round to nearest. An all-255 area gives 255 *
      // 65536 + 32768, which fits 32 bits and shifts down to 255.
      uint32_t red = HalfOfProductScale, green = HalfOfProductScale, blue = HalfOfProductScale;
      const uint64_t* sum = line + pixels.first;
      const uint32_t* weight = columnWeights_.data() + pixels.offset;
      for (int j = 0; j < pixels.count; ++j, ++weight) {
        const uint64_t lanes = *sum++;
        red += *weight * static_cast<uint32_t>(lanes & LaneMask);
        green += *weight * static_cast<uint32_t>((lanes >> LaneBits) & LaneMask);
        blue += *weight * static_cast<uint32_t>(lanes >> (2 * LaneBits));
      }
      out[column] =
          (red >> ProductShift) << 16 | (green >> ProductShift) << 8 | (blue >> ProductShift);
    }
  }
}

uint32_t NearestAnsiColour(uint32_t rgb, int count) {
  uint32_t best = 0;
  int bestDistance = DistanceSquared(rgb, AnsiColours[0]);
  for (int i = 1; i < count; ++i) {
    const int distance = DistanceSquared(rgb, AnsiColours[static_cast<size_t>(i)]);
    // Only a strictly smaller distance wins, so a tie keeps the lower colour number.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint32_t>(i);
    }
  }
  return best;
}

uint32_t NearestColour(ColourDepth depth, uint32_t rgb) {
  switch (depth) {
    case ColourDepth::Direct:
      return rgb;
    case ColourDepth::Indexed256: {
      const int red = NearestCubeLevel(Component(rgb, 16));
      const int green = NearestCubeLevel(Component(rgb, 8));
      const int blue = NearestCubeLevel(Component(rgb, 0));
      const auto cube = static_cast<uint32_t>(CubeFirst + 36 * red + 6 * green + blue);
      const int mean = (Component(rgb, 16) + Component(rgb, 8) + Component(rgb, 0)) / 3;
      // A mean of 128 gives 125 / 10 = 12, the grey 8 + 120 = 128. The clamp holds means near
      // white, such as 255 with step 25, to the last grey, 238.
      const int step = std::clamp((mean - GreyBase + GreyStep / 2) / GreyStep, 0, Greys - 1);
      const auto grey = static_cast<uint32_t>(GreyFirst + step);
      // Both candidates are measured against the wanted colour, and a tie goes to the cube. For
      // 128, 128, 128 the cube offers 135 at distance 147 and the grey is exact, so the result is
      // 244.
      return DistanceSquared(rgb, PaletteColour(depth, grey)) <
                     DistanceSquared(rgb, PaletteColour(depth, cube))
                 ? grey
                 : cube;
    }
    case ColourDepth::Indexed16:
      return NearestAnsiColour(rgb, 16);
    case ColourDepth::Indexed8:
      return NearestAnsiColour(rgb, 8);
  }
  return 0;
}

uint32_t PaletteColour(ColourDepth depth, uint32_t colour) {
  if (depth == ColourDepth::Direct) return colour;
  // The numbers NearestColour gives for the 16 and 8 colour depths are all below 16, so they end
  // here.
  if (colour < CubeFirst) return AnsiColours[colour & 15];
  if (colour < GreyFirst) {
    const uint32_t c = colour - CubeFirst;
    // Undoes 36 * red + 6 * green + blue: colour 196 is c = 180, which gives levels 5, 0, 0, pure
    // red.
    return PackRgb(CubeLevels[c / 36], CubeLevels[(c / 6) % 6], CubeLevels[c % 6]);
  }
  const auto grey =
      static_cast<uint8_t>(GreyBase + GreyStep * static_cast<int>(colour - GreyFirst));
  return PackRgb(grey, grey, grey);
}

void HalfBlockGrid(const HalfBlockSampler& sampler, ColourDepth depth, SymbolGrid& grid) {
  if (grid.columns != sampler.Columns() || grid.rows != sampler.Rows()) {
    grid.Resize(sampler.Columns(), sampler.Rows());
  }
  for (int row = 0; row < sampler.Rows(); ++row) {
    for (int column = 0; column < sampler.Columns(); ++column) {
      const uint32_t upper = sampler.Upper(column, row);
      const uint32_t lower = sampler.Lower(column, row);
      // Direct colours need no search, so they skip the two calls for each cell.
      grid.At(column, row) =
          depth == ColourDepth::Direct
              ? SymbolCell{UpperHalf, upper, lower}
              : SymbolCell{UpperHalf, NearestColour(depth, upper), NearestColour(depth, lower)};
    }
  }
}

}  // namespace kelvaro::platform::chafa
