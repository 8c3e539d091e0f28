#include "platform/vga_text/text_raster.h"

#include <memory>
#include <mutex>
#include <stdexcept>

namespace kelvaro::platform {

namespace {

// CP437 as the VGA shows it, code by code; 00h and FFh are blanks.
constexpr char32_t Cp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr uint8_t FirstLineDrawing = 0xC0, LastLineDrawing = 0xDF;

}  // namespace

const std::array<std::array<uint8_t, 3>, 16> TextModeColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

char32_t Cp437ToUnicode(uint8_t code) {
  return Cp437[code];
}

VgaCharacterSet::VgaCharacterSet(const PsfFont& font) {
  if (font.width != 8 || font.height != TextCellHeight) {
    throw std::runtime_error("the VGA font must have 8x16 glyphs, not " +
                             std::to_string(font.width) + "x" + std::to_string(font.height));
  }
  const uint32_t fallback = font.GlyphFor(0xFFFD).value_or(font.GlyphFor(U'?').value_or(0));
  for (int code = 0; code < 256; ++code) {
    const uint32_t glyph = font.GlyphFor(Cp437[code]).value_or(fallback);
    for (int y = 0; y < TextCellHeight; ++y) {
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

const VgaCharacterSet& SystemCharacterSet() {
  static std::once_flag once;
  static std::unique_ptr<VgaCharacterSet> characters;
  std::call_once(once,
                 [] { characters = std::make_unique<VgaCharacterSet>(LoadPsfFont(VgaFontPath)); });
  return *characters;
}

void DrawTextMemory(const VgaCharacterSet& characters, const TextMemory& memory, uint8_t* indices) {
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      const uint8_t code = memory[(row * TextColumns + column) * 2];
      const uint8_t attribute = memory[(row * TextColumns + column) * 2 + 1];
      const uint8_t foreground = attribute & 0x0F, background = attribute >> 4;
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
      const pc::TextCell& cell = screen.Cell(column + 1, row + 1);
      memory[(row * TextColumns + column) * 2] = static_cast<uint8_t>(cell.character);
      memory[(row * TextColumns + column) * 2 + 1] = cell.attribute;
    }
  }
  DrawTextMemory(characters, memory, indices);
}

}  // namespace kelvaro::platform
