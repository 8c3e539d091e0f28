/*
 * Draws text cells as palette indices, one byte a pixel. A VgaCharacterSet copies its glyph rows
 * out of the font once, so drawing needs no font or Unicode lookup afterwards. DrawTextScreen only
 * repacks the emulated screen into code and attribute bytes; DrawTextMemory then does the drawing
 * for both.
 */
#include "platform/vga_text/text_raster.h"

#include <stdexcept>
#include <string>

#include "pc/code_page_437.h"

namespace kelvaro::platform {

namespace {

constexpr uint8_t FirstLineDrawing = 0xC0, LastLineDrawing = 0xDF;

}  // namespace

VgaCharacterSet::VgaCharacterSet(const PsfFont& font) {
  if (font.width != 8 || font.height != TextCellHeight) {
    throw std::runtime_error("the VGA font must have 8x16 glyphs, not " +
                             std::to_string(font.width) + "x" + std::to_string(font.height));
  }
  // Glyph 0 is the last resort, for a font with neither U+FFFD nor '?'.
  const uint32_t fallback = font.GlyphFor(0xFFFD).value_or(font.GlyphFor(U'?').value_or(0));
  for (int code = 0; code < 256; ++code) {
    const uint32_t glyph =
        font.GlyphFor(pc::Cp437ToUnicode(static_cast<uint8_t>(code))).value_or(fallback);
    for (int y = 0; y < TextCellHeight; ++y) {
      // At 8 pixels wide a row is one byte: glyph 2, row 3 is byte 2 * 16 + 3 = 35.
      rows_[code][y] = font.bitmaps[glyph * TextCellHeight + y];
    }
  }
}

bool VgaCharacterSet::Lit(uint8_t code, int x, int y) const {
  if (x == 8) {
    if (code < FirstLineDrawing || code > LastLineDrawing) return false;
    x = 7;
  }
  return (rows_[code][y] >> (7 - x)) & 1;
}

void DrawTextMemory(const VgaCharacterSet& characters, const TextMemory& memory, uint8_t* indices) {
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      const uint8_t code = memory[(row * TextColumns + column) * 2];
      const uint8_t attribute = memory[(row * TextColumns + column) * 2 + 1];
      // Attribute 1Fh gives foreground 15 on background 1.
      const uint8_t foreground = attribute & 0x0F, background = attribute >> 4;
      // The cell's top-left pixel: row 1, column 2 starts at 1 * 16 * 720 + 2 * 9 = 11538.
      uint8_t* cell = indices + row * TextCellHeight * TextRasterWidth + column * TextCellWidth;
      for (int y = 0; y < TextCellHeight; ++y) {
        for (int x = 0; x < TextCellWidth; ++x) {
          cell[y * TextRasterWidth + x] = characters.Lit(code, x, y) ? foreground : background;
        }
      }
    }
  }
}

void DrawTextScreen(const VgaCharacterSet& characters, const pc::TextScreen& screen,
                    uint8_t* indices) {
  TextMemory memory;
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      // Cell counts columns and rows from 1, the text memory from 0.
      const pc::TextCell& cell = screen.Cell(column + 1, row + 1);
      memory[(row * TextColumns + column) * 2] = static_cast<uint8_t>(cell.character);
      memory[(row * TextColumns + column) * 2 + 1] = cell.attribute;
    }
  }
  DrawTextMemory(characters, memory, indices);
}

}  // namespace kelvaro::platform
