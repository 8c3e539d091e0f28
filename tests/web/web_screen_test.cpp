/*
 * Draws small screens through the web renderer and compares picked pixels and the page text with
 * values worked out by hand. Graphics go from screen memory through the DAC to RGBA bytes, text
 * from a TextScreen and a made-up font to the VGA raster. The renderer gets a bare pointer, so
 * each pixel test must size its buffer at width * height * 4 bytes first.
 */
#include "platform/web/web_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga_text/psf_font.h"
#include "platform/vga_text/text_raster.h"

namespace kelvaro {

namespace {

using platform::TextCellHeight;
using platform::TextCellWidth;
using platform::TextRasterHeight;
using platform::TextRasterWidth;

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Four bytes a pixel, rows from the top, width in pixels. Nothing checks the bounds, so x and y
// must lie inside the picture.
Rgba PixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
  const uint8_t* p = &pixels[(y * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The DAC takes the index first, then red, green and blue in that order, each from 0 to 63.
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
  // A 6-bit v is expected as v * 4 + v / 16: 32 gives 128 + 2 = 130, and 63 gives 252 + 3 = 255,
  // full brightness.
  const Rgba first{255, 130, 0, 255};
  const Rgba second{4, 251, 85, 255};
  EXPECT_EQ(PixelAt(pixels, 320, 0, 0), first);
  EXPECT_EQ(PixelAt(pixels, 320, 319, 0), second);
  EXPECT_EQ(PixelAt(pixels, 320, 7, 199), first);

  // The pixel mask is ANDed into every index before the lookup.
  vga.OutPortByte(pc::VgaPort::DacPixelMask, 0x0F);
  // 200 & 0x0F is 8, so the pixel that still holds 200 must now take the colour of entry 8.
  SetColour(vga, 200 & 0x0F, 10, 20, 30);
  platform::web::RenderGraphics(vga, pixels.data());
  EXPECT_EQ(PixelAt(pixels, 320, 319, 0), (Rgba{40, 81, 121, 255}));
}

// A font in code page order without a Unicode table whose 'A' is its left and right columns;
// every other glyph is empty.
platform::VgaCharacterSet TestCharacters() {
  platform::PsfFont font;
  font.width = 8;
  font.height = TextCellHeight;
  font.glyphCount = 256;
  font.bitmaps.assign(256 * TextCellHeight, 0);
  for (int y = 0; y < TextCellHeight; ++y) font.bitmaps['A' * TextCellHeight + y] = 0x81;
  return platform::VgaCharacterSet(font);
}

TEST(WebScreen, TextIsTheVgaRasterInTheTextModesColours) {
  pc::TextScreen screen;
  screen.Put('A');
  screen.GotoXY(3, 2);
  screen.SetForeground(14);
  screen.Put('A');
  // The 0x11 filler is neither black nor opaque, so a pixel the renderer leaves out fails even
  // where black is expected.
  std::vector<uint8_t> pixels(TextRasterWidth * TextRasterHeight * 4, 0x11);
  platform::web::RenderText(TestCharacters(), screen, pixels.data());
  const Rgba grey{0xAA, 0xAA, 0xAA, 0xFF};
  const Rgba yellow{0xFF, 0xFF, 0x55, 0xFF};
  const Rgba black{0, 0, 0, 0xFF};
  // GotoXY counts from 1: (3, 2) lies two cells right and one cell down.
  const int left = 2 * TextCellWidth;
  const int top = TextCellHeight;
  const struct {
    const char* what;
    int x, y;
    Rgba colour;
  } cases[] = {
      {"the first cell's glyph in the standard light grey", 0, 0, grey},
      {"a glyph in yellow, the bright colour 14", left, top, yellow},
      {"its eighth column in the last row of the cell", left + 7, top + TextCellHeight - 1, yellow},
      {"unlit pixels in the black background", left + 3, top + 5, black},
      {"the ninth column of a letter is background", left + 8, top + 5, black},
      {"the last pixel of the screen is drawn too", TextRasterWidth - 1, TextRasterHeight - 1,
       black},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PixelAt(pixels, TextRasterWidth, c.x, c.y), c.colour);
  }
}

TEST(WebScreen, PageTextIsTheRowsTrimmedWithoutTheBlankOnesAtTheEnd) {
  pc::TextScreen screen;
  screen.GotoXY(1, 2);
  for (char c : std::string("Code by: X.   ")) screen.Put(c);
  screen.GotoXY(5, 4);
  screen.Put('y');
  // Code page 437's characters as themselves, control codes as U+FFFD.
  for (const uint8_t code : {0xB0, 0x84, 0x07, 0x7F, 0xFF}) screen.Put(static_cast<char>(code));
  // Row 1 is blank but keeps its line break, as does row 3; the blank rows after row 4 leave
  // nothing. The no-break space from 0xFF survives the trimming that removes the plain spaces
  // after "X.".
  EXPECT_EQ(platform::web::ScreenText(screen),
            "\nCode by: X.\n\n    y\u2591\u00E4\uFFFD\uFFFD\u00A0");
  EXPECT_EQ(platform::web::ScreenText(pc::TextScreen{}), "");
}

}  // namespace

}  // namespace kelvaro
