#include "platform/web/web_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kelvaro {

namespace {

using platform::web::CellHeight;
using platform::web::CellWidth;
using platform::web::ConsoleFont;
using platform::web::TextHeight;
using platform::web::TextWidth;

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

Rgba PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
  const uint8_t* p = &pixels[(y * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void SetColour(pc::Vga& vga, uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  vga.OutPortByte(pc::VgaPort::DacWriteIndex, index);
  vga.OutPortByte(pc::VgaPort::DacData, r);
  vga.OutPortByte(pc::VgaPort::DacData, g);
  vga.OutPortByte(pc::VgaPort::DacData, b);
}

TEST(WebScreen, GraphicsShowEveryPixelThroughTheDacScaledTo8Bits) {
  pc::Vga vga;
  vga.SetMode(pc::VideoMode::Graphics320x200x256);
  SetColour(vga, 5, 63, 32, 0);
  SetColour(vga, 200, 1, 62, 21);
  uint8_t* screen = vga.ScreenMemory();
  screen[0] = 5;
  screen[319] = 200;
  screen[199 * 320 + 7] = 5;
  screen[200 * 320] = 200;  // the spare line below the picture is never shown
  std::vector<uint8_t> pixels(320 * 200 * 4);
  platform::web::RenderGraphics(vga, pixels.data());
  const Rgba first{255, 130, 0, 255};
  const Rgba second{4, 251, 85, 255};
  EXPECT_EQ(PixelAt(pixels, 320, 0, 0), first);
  EXPECT_EQ(PixelAt(pixels, 320, 319, 0), second);
  EXPECT_EQ(PixelAt(pixels, 320, 7, 199), first);

  // The pixel mask is ANDed into every index before the lookup.
  vga.OutPortByte(pc::VgaPort::DacPixelMask, 0x0F);
  SetColour(vga, 200 & 0x0F, 10, 20, 30);
  platform::web::RenderGraphics(vga, pixels.data());
  EXPECT_EQ(PixelAt(pixels, 320, 319, 0), (Rgba{40, 81, 121, 255}));
}

// A font whose glyph 'A' is its left and right columns and whose line character C4h (a
// horizontal line) has every column on row 8; every other glyph is empty.
ConsoleFont TestFont() {
  ConsoleFont font{};
  for (auto& row : font['A']) row = 0x81;
  font[0xC4][8] = 0xFF;
  font['-'][8] = 0xFF;
  return font;
}

TEST(WebScreen, TextCellsAre9x16WithTheGlyphInTheForegroundOnTheBackground) {
  pc::TextScreen screen;
  screen.GotoXY(3, 2);
  screen.SetForeground(14);
  screen.Put('A');
  std::vector<uint8_t> pixels(TextWidth * TextHeight * 4);
  platform::web::RenderText(screen, TestFont(), pixels.data());
  const Rgba yellow{0xFF, 0xFF, 0x55, 0xFF};
  const Rgba black{0, 0, 0, 0xFF};
  const int left = 2 * CellWidth;
  const int top = 1 * CellHeight;
  const struct {
    const char* what;
    int x, y;
    Rgba colour;
  } cases[] = {
      {"the glyph's left column", left, top, yellow},
      {"its right column, the eighth", left + 7, top + CellHeight - 1, yellow},
      {"between them the background", left + 3, top + 5, black},
      {"the ninth column of a letter is background", left + 8, top + 5, black},
      {"the cell before is blank", left - 1, top, black},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PixelAt(pixels, TextWidth, c.x, c.y), c.colour);
  }
}

TEST(WebScreen, OnlyLineCharactersCarryTheirEighthColumnIntoTheNinth) {
  pc::TextScreen screen;
  screen.Put(static_cast<char>(0xC4));
  screen.Put('-');
  std::vector<uint8_t> pixels(TextWidth * TextHeight * 4);
  platform::web::RenderText(screen, TestFont(), pixels.data());
  const Rgba grey{0xAA, 0xAA, 0xAA, 0xFF};
  EXPECT_EQ(PixelAt(pixels, TextWidth, 8, 8), grey) << "C4h runs on into the ninth column";
  EXPECT_EQ(PixelAt(pixels, TextWidth, CellWidth + 7, 8), grey);
  EXPECT_EQ(PixelAt(pixels, TextWidth, CellWidth + 8, 8), (Rgba{0, 0, 0, 0xFF}))
      << "a hyphen leaves a gap before the next cell";
}

TEST(WebScreen, PageTextIsTheRowsTrimmedWithoutTheBlankOnesAtTheEnd) {
  pc::TextScreen screen;
  screen.GotoXY(1, 2);
  for (char c : std::string("Code by: X.   ")) screen.Put(c);
  screen.GotoXY(5, 4);
  screen.Put('y');
  screen.Put(static_cast<char>(0xB0));
  EXPECT_EQ(platform::web::ScreenText(screen), "\nCode by: X.\n\n    y\xEF\xBF\xBD");
  EXPECT_EQ(platform::web::ScreenText(pc::TextScreen{}), "");
}

}  // namespace

}  // namespace kelvaro
