// The screen as the displays show it: the graphics screen through the pixel mask and the DAC,
// the text screen in its raster, whichever the mode is, and the pixel formats written from them.
#include "platform/vga_text/shown_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/vga_text/psf_font.h"

namespace kelvaro {

namespace {

using platform::PixelFormat;
using platform::ShownScreen;

TEST(ShownScreen, PackedColoursComeFromTheDacThroughThePixelMask) {
  pc::VgaDac dac;
  // The index is written once; the three data writes that follow fill red, green and blue of entry
  // 5 in that order.
  dac.Write(pc::VgaPort::DacWriteIndex, 5);
  for (uint8_t c : {63, 32, 0}) dac.Write(pc::VgaPort::DacData, c);
  std::vector<uint8_t> memory(pc::Vga::ScreenMemoryBytes, 0);
  auto colours = platform::PackedColours(platform::ShowGraphics(memory.data(), dac).colours);
  // 63 becomes 255 (FFh), 32 becomes 129.5, rounded to 130 (82h), and 0 stays 0. With opaque alpha
  // in the top byte and red next, that packs to FFFF8200h.
  EXPECT_EQ(colours[5], 0xFFFF8200u) << "6-bit components at c * 255 / 63, rounded";
  dac.Write(pc::VgaPort::DacPixelMask, 0x0F);
  colours = platform::PackedColours(platform::ShowGraphics(memory.data(), dac).colours);
  // The mask is ANDed with the index before the lookup: 25h & 0Fh = 05h.
  EXPECT_EQ(colours[0x25], 0xFFFF8200u) << "index 25h shows entry 05h under mask 0Fh";
}

TEST(ShownScreen, RgbThroughThePixelMaskAndTheDac) {
  pc::VgaDac dac;
  dac.Write(pc::VgaPort::DacWriteIndex, 5);
  for (const uint8_t component : {63, 0, 32}) dac.Write(pc::VgaPort::DacData, component);
  dac.Write(pc::VgaPort::DacPixelMask, 0x0F);
  std::vector<uint8_t> memory(pc::Vga::ScreenMemoryBytes, 0);
  // Offset 321 is column 1 of row 1 on a screen 320 wide, and 63999 is its last pixel. One needs
  // the mask to reach entry 5, the other holds 5 already.
  memory[321] = 0x15;  // masked to 5
  memory[63999] = 0x05;
  std::vector<uint8_t> rgb(pc::Vga::ScreenBytes * 3);
  platform::WritePixels(platform::ShowGraphics(memory.data(), dac), PixelFormat::Rgb, rgb.data());
  const uint8_t expected[3] = {255, 0, 130};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(rgb[321 * 3 + c], expected[c]) << c;
    EXPECT_EQ(rgb[63999 * 3 + c], expected[c]) << c;
    // Pixel 0 was left at index 0, so it takes the first three components of the table, widened
    // from 6 bits to 8.
    EXPECT_EQ(rgb[c], pc::VgaDac::To8Bit(dac.Table()[c])) << "index 0: entry 0";
  }
}

// A font in code page order without a Unicode table whose 'A' lights only its leftmost column.
const platform::VgaCharacterSet& LeftBarCharacters() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const platform::VgaCharacterSet characters = [] {
    platform::PsfFont font;
    font.width = 8;
    font.height = platform::TextCellHeight;
    font.glyphCount = 256;
    font.bitmaps.assign(256 * platform::TextCellHeight, 0);
    for (int y = 0; y < platform::TextCellHeight; ++y) {
      // A glyph 8 pixels wide takes one byte a row, so row y of 'A' is at 'A' * height + y. The
      // top bit is the leftmost pixel.
      font.bitmaps['A' * platform::TextCellHeight + y] = 0x80;
    }
    return platform::VgaCharacterSet(font);
  }();
  return characters;
}

// Counts how often the screen code asks for the font, which graphics mode must not do. It is
// shared by all cases, so each has to reset it before its call.
int characterSetCalls = 0;
const platform::VgaCharacterSet& CountedCharacters() {
  ++characterSetCalls;
  return LeftBarCharacters();
}

TEST(ShownScreen, TheModeChoosesTheGraphicsScreenOrTheTextRaster) {
  pc::TextScreen text;
  text.SetForeground(14);
  text.Put('A');
  const struct {
    const char* what;
    uint8_t mode;
    int width, height;
    bool drawnInRaster;
    int characterSetCalls;
  } cases[] = {
      {"graphics: display memory itself, no font asked for", pc::VideoMode::Graphics320x200x256,
       pc::Vga::ScreenWidth, pc::Vga::ScreenHeight, false, 0},
      {"text: the text screen's raster in the font", pc::VideoMode::Text80x25,
       platform::TextRasterWidth, platform::TextRasterHeight, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pc::Vga vga;
    vga.SetMode(c.mode);
    // Neither 14 nor 0, the values expected in the raster, so display memory cannot pass for drawn
    // text.
    vga.ScreenMemory()[0] = 9;
    std::vector<uint8_t> raster;
    characterSetCalls = 0;
    // The font is handed over as a function, not as a character set, so it is fetched only if text
    // is drawn.
    const ShownScreen shown = platform::ShowScreen(vga, text, CountedCharacters, raster);
    EXPECT_EQ(shown.width, c.width);
    EXPECT_EQ(shown.height, c.height);
    EXPECT_EQ(characterSetCalls, c.characterSetCalls);
    // Compares addresses, not contents: the result points into display memory or into the caller's
    // raster, so both must outlive it.
    EXPECT_EQ(shown.indices, c.drawnInRaster ? raster.data() : vga.ScreenMemory());
    if (c.drawnInRaster) {
      // The raster was passed in empty, so the call itself must size it. This is asserted before
      // the pixels are read through the pointer.
      ASSERT_EQ(raster.size(), static_cast<size_t>(c.width) * c.height);
      EXPECT_EQ(shown.indices[0], 14) << "the glyph's lit column in its foreground";
      EXPECT_EQ(shown.indices[1], 0) << "an unlit pixel in the background";
      EXPECT_EQ(shown.colours[14], (std::array<uint8_t, 3>{255, 255, 85}));
      EXPECT_EQ(shown.colours[16], (std::array<uint8_t, 3>{0, 0, 0})) << "past the 16: black";
    } else {
      // In graphics mode the colours come from the machine's own DAC, not from the fixed text
      // colours.
      EXPECT_EQ(shown.colours, vga.Dac().ShownColours());
    }
  }
}

TEST(ShownScreen, RgbaAddsAnOpaqueAlphaAndColourBytesAreThePalette) {
  pc::VgaDac dac;
  dac.Write(pc::VgaPort::DacWriteIndex, 1);
  for (const uint8_t component : {21, 42, 63}) dac.Write(pc::VgaPort::DacData, component);
  std::vector<uint8_t> memory(pc::Vga::ScreenMemoryBytes, 0);
  memory[pc::Vga::ScreenBytes - 1] = 1;
  memory[pc::Vga::ScreenBytes] = 1;  // the spare line is never shown
  const ShownScreen shown = platform::ShowGraphics(memory.data(), dac);
  // Four bytes more than the screen needs, all preset to 11h, so a write past the end shows.
  std::vector<uint8_t> rgba(pc::Vga::ScreenBytes * 4 + 4, 0x11);
  platform::WritePixels(shown, PixelFormat::Rgba, rgba.data());
  const size_t last = (pc::Vga::ScreenBytes - 1) * 4;
  // 21, 42 and 63 are one, two and three thirds of the 6-bit range, so they widen to exactly 85,
  // 170 and 255.
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + last, rgba.begin() + last + 4),
            (std::vector<uint8_t>{85, 170, 255, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), std::vector<uint8_t>(4, 0x11))
      << "nothing written past the screen";
  const auto bytes = platform::ColourBytes(shown.colours);
  // The palette has three bytes an entry and no alpha, so entry 1 takes bytes 3 to 5.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 6),
            (std::vector<uint8_t>{85, 170, 255}));
}

}  // namespace

}  // namespace kelvaro
