// The text mode as the VGA draws it: 80x25 cells of 9x16 pixels (720x400), each cell's CP437
// code shown in the glyph of a real VGA console font, in the colours of its attribute. Pure
// functions over memory, for any backend.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/text_screen.h"
#include "pc/vga.h"
#include "platform/vga_text/psf_font.h"

namespace kelvaro::platform {

constexpr int TextCellWidth = 9, TextCellHeight = 16;
constexpr int TextColumns = 80, TextRows = 25;
constexpr int TextRasterWidth = TextColumns * TextCellWidth;  // 720
constexpr int TextRasterHeight = TextRows * TextCellHeight;   // 400

// The text mode's 16 colours as the display shows them, 8 bits a component, by attribute nibble.
constexpr std::array<std::array<uint8_t, 3>, 16> TextModeColours = [] {
  std::array<std::array<uint8_t, 3>, 16> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) colours[i][c] = pc::VgaDac::To8Bit(pc::TextModeDacColours[i][c]);
  }
  return colours;
}();

// The VGA's character generator filled from a console font: the 8x16 glyph of every CP437 code.
class VgaCharacterSet {
 public:
  // Throws std::runtime_error unless the font's glyphs are 8x16. Codes the font has no glyph
  // for show its replacement character, or '?'.
  explicit VgaCharacterSet(const PsfFont& font);
  // The pixel at column x (0..8) and row y (0..15) of a cell: the ninth column repeats the
  // eighth for the line-drawing codes C0h..DFh, so their lines join, and is blank for the rest.
  bool Lit(uint8_t code, int x, int y) const;

 private:
  std::array<std::array<uint8_t, TextCellHeight>, 256> rows_{};
};

// Text memory as the VGA holds it: for each cell, row by row, the code and then the attribute
// (background << 4 | foreground).
using TextMemory = std::array<uint8_t, TextColumns * TextRows * 2>;

// Draws TextRasterWidth x TextRasterHeight palette indices into the TextModeColours. Attribute
// bit 7 gives a bright background: the screen runs with blinking off.
void DrawTextMemory(const VgaCharacterSet& characters, const TextMemory& memory, uint8_t* indices);
// The same for the emulated PC's text screen.
void DrawTextScreen(const VgaCharacterSet& characters, const pc::TextScreen& screen,
                    uint8_t* indices);

}  // namespace kelvaro::platform
