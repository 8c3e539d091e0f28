// What the page's canvas shows, without the browser: the 320x200 picture through the DAC and
// the 80x25 text screen in a 9x16 VGA font, both as RGBA bytes, and the page's copy of the text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/text_screen.h"
#include "pc/vga.h"

namespace kelvaro::platform::web {

constexpr int GraphicsWidth = 320;
constexpr int GraphicsHeight = 200;
constexpr int CellWidth = 9;
constexpr int CellHeight = 16;
constexpr int TextWidth = pc::TextScreen::Columns * CellWidth;  // 720
constexpr int TextHeight = pc::TextScreen::Rows * CellHeight;   // 400

// 256 glyphs of 16 rows in code page 437 order; bit 7 of a row is its leftmost pixel.
using ConsoleFont = std::array<std::array<uint8_t, CellHeight>, 256>;

// The build's font, read from the console font named at configure time.
extern const ConsoleFont VgaFont;

// The 16 colours of the text mode, as 0xRRGGBB.
constexpr std::array<uint32_t, 16> TextColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

inline void PutRgba(uint8_t* out, uint32_t rgb) {
  out[0] = static_cast<uint8_t>(rgb >> 16);
  out[1] = static_cast<uint8_t>(rgb >> 8);
  out[2] = static_cast<uint8_t>(rgb);
  out[3] = 0xFF;
}

// The first 200 lines of screen memory through the DAC: each index masked by the pixel mask,
// each 6-bit component scaled to 8 bits. out takes 320 * 200 * 4 bytes.
inline void RenderGraphics(const pc::Vga& vga, uint8_t* out) {
  const auto& dac = vga.Dac();
  std::array<uint32_t, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    const int entry = (i & dac.PixelMask()) * 3;
    colours[i] = static_cast<uint32_t>(pc::VgaDac::To8Bit(dac.Table()[entry])) << 16 |
                 static_cast<uint32_t>(pc::VgaDac::To8Bit(dac.Table()[entry + 1])) << 8 |
                 pc::VgaDac::To8Bit(dac.Table()[entry + 2]);
  }
  const uint8_t* screen = vga.ScreenMemory();
  for (int i = 0; i < GraphicsWidth * GraphicsHeight; ++i) PutRgba(out + i * 4, colours[screen[i]]);
}

// Every cell: the glyph in the foreground colour on the background colour (attribute bits 4-6;
// bit 7 is the blink bit). The ninth column of a cell is background, except for the line
// characters C0h..DFh, whose eighth column goes on into it as on the VGA. out takes
// 720 * 400 * 4 bytes.
inline void RenderText(const pc::TextScreen& screen, const ConsoleFont& font, uint8_t* out) {
  for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
    for (int column = 1; column <= pc::TextScreen::Columns; ++column) {
      const pc::TextCell& cell = screen.Cell(column, row);
      const auto code = static_cast<uint8_t>(cell.character);
      const uint32_t foreground = TextColours[cell.attribute & 0x0F];
      const uint32_t background = TextColours[(cell.attribute >> 4) & 0x07];
      const bool lineCharacter = code >= 0xC0 && code <= 0xDF;
      for (int y = 0; y < CellHeight; ++y) {
        const uint8_t bits = font[code][y];
        uint8_t* pixel =
            out + (((row - 1) * CellHeight + y) * TextWidth + (column - 1) * CellWidth) * 4;
        for (int x = 0; x < 8; ++x)
          PutRgba(pixel + x * 4, (bits & (0x80 >> x)) ? foreground : background);
        PutRgba(pixel + 8 * 4, lineCharacter && (bits & 1) ? foreground : background);
      }
    }
  }
}

// The screen's text for the page: each row with its trailing blanks trimmed, blank rows at the
// end dropped, rows joined by newlines. Bytes outside printable ASCII become U+FFFD.
inline std::string ScreenText(const pc::TextScreen& screen) {
  std::string text;
  int lastRow = 0;
  for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
    if (!screen.RowText(row).empty()) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row) {
    for (char c : screen.RowText(row)) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        text += c;
      } else {
        text += "\xEF\xBF\xBD";
      }
    }
    if (row < lastRow) text += '\n';
  }
  return text;
}

}  // namespace kelvaro::platform::web
