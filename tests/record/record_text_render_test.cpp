#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "state.h"
#include "text_render.h"

namespace kelvaro {

namespace {

// A screen with one character per listed cell, on black; the rest blank.
struct Placed {
  int column, row;
  char character;
  uint8_t foreground;
};

std::vector<uint8_t> Render(const std::vector<Placed>& cells, record::Rgb8Palette& colours) {
  pc::TextScreen screen;
  for (const Placed& cell : cells) {
    screen.GotoXY(cell.column, cell.row);
    screen.SetForeground(cell.foreground);
    screen.Put(cell.character);
  }
  std::vector<uint8_t> indices(FrameBytes, 0xEE);
  record::RenderTextScreen(screen, indices.data(), colours);
  return indices;
}

TEST(TextRender, CellsAreFourByEightWithTheGlyphInTheForeground) {
  record::Rgb8Palette colours{};
  const auto indices =
      Render({{1, 1, 'A', 0x0E}, {80, 24, 'T', 0x02}, {40, 13, '\x01', 0x0F}}, colours);
  const auto at = [&](int x, int y) { return indices[y * ScreenWidth + x]; };
  struct Case {
    const char* what;
    int x, y;
    uint8_t index;
  } cases[] = {
      {"row 0 of a cell is blank", 1, 0, 0},
      {"the top of the A", 1, 1, 14},
      {"beside the top of the A", 0, 1, 0},
      {"the A's crossbar spans the glyph", 2, 3, 14},
      {"column 3 of a cell is blank", 3, 3, 0},
      {"row 7 of a cell is blank", 1, 7, 0},
      {"the T in the last column, top left", 316, 185, 2},
      {"the T's stem", 317, 189, 2},
      {"the T's top right", 318, 185, 2},
      {"beside the stem", 316, 188, 0},
      {"a character without a glyph is a block: top left", 156, 97, 15},
      {"a character without a glyph is a block: bottom right", 158, 102, 15},
      {"below the block", 157, 103, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(at(c.x, c.y), c.index);
  }
  EXPECT_EQ(std::count(indices.begin(), indices.end(), 0xEE), 0) << "every pixel is drawn";
  const std::vector<uint8_t> yellow(colours.begin() + 14 * 3, colours.begin() + 15 * 3);
  const std::vector<uint8_t> green(colours.begin() + 2 * 3, colours.begin() + 3 * 3);
  EXPECT_EQ(yellow, (std::vector<uint8_t>{255, 255, 85}));
  EXPECT_EQ(green, (std::vector<uint8_t>{0, 170, 0}));
}

}  // namespace

}  // namespace kelvaro
