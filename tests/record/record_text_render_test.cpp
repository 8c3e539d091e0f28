// The recorder's text frames: the text screen in the VGA console font, cell by cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/vga_text/font_file.h"
#include "platform/vga_text/shown_screen.h"
#include "platform/vga_text/text_raster.h"

namespace kelvaro {

namespace {

// Two characters at opposite edges and one untouched cell are drawn, then every pixel of those
// cells is compared with the font.
TEST(TextRender, CellsAreNineBySixteenInTheConsoleFontsGlyphs) {
  pc::TextScreen screen;
  screen.GotoXY(1, 1);
  screen.SetForeground(0x0E);
  screen.Put('A');
  screen.GotoXY(80, 24);  // not the last cell: a character there scrolls the screen
  screen.SetForeground(0x02);
  screen.Put('g');
  // 0xEE is no index among the 16 text colours, so any pixel left undrawn keeps it and is counted
  // further down.
  std::vector<uint8_t> indices(720 * 400, 0xEE);
  const auto colours = platform::ColourBytes(
      platform::ShowText(platform::SystemCharacterSet(), screen, indices).colours);

  const platform::PsfFont font = platform::LoadPsfFont(platform::VgaFontPath);
  const struct {
    char character;
    int left, top;
    uint8_t foreground;
  } cells[] = {{'A', 0, 0, 14}, {'g', 711, 368, 2}, {' ', 9, 0, 7}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(std::string(1, cell.character));
    const uint32_t glyph = *font.GlyphFor(static_cast<unsigned char>(cell.character));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 9; ++x) {
        const bool lit = x < 8 && font.Lit(glyph, x, y);
        EXPECT_EQ(indices[(cell.top + y) * 720 + cell.left + x], lit ? cell.foreground : 0)
            << x << "," << y;
      }
    }
  }
  EXPECT_EQ(std::count(indices.begin(), indices.end(), 0xEE), 0) << "every pixel is drawn";
  const std::vector<uint8_t> yellow(colours.begin() + 14 * 3, colours.begin() + 15 * 3);
  EXPECT_EQ(yellow, (std::vector<uint8_t>{255, 255, 85}));
  // Text uses the first 16 colours; the other 240 entries of three bytes must be black.
  EXPECT_EQ(std::count(colours.begin() + 16 * 3, colours.end(), 0), 240 * 3);
}

}  // namespace

}  // namespace kelvaro
