// Console fonts in the PC Screen Font format (versions 1 and 2), as Debian's console-setup
// ships them once unpacked: the glyph bitmaps and the Unicode table that names them. Needs
// nothing but the standard library; font_file.h reads them, gzipped, from the host's disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvaro::platform {

struct PsfFont {
  int width = 0;   // pixels; each glyph row takes (width + 7) / 8 bytes, leftmost pixel first
  int height = 0;  // rows
  uint32_t glyphCount = 0;
  std::vector<uint8_t> bitmaps;                   // glyphCount glyphs, one after the other
  std::unordered_map<char32_t, uint32_t> glyphs;  // code point -> glyph; empty without a table

  int RowBytes() const { return (width + 7) / 8; }
  bool Lit(uint32_t glyph, int x, int y) const {
    const uint8_t row = bitmaps[(glyph * height + y) * RowBytes() + x / 8];
    return (row >> (7 - x % 8)) & 1;
  }
  std::optional<uint32_t> GlyphFor(char32_t codePoint) const;
};

// Reads a font from its bytes, not gzipped; throws std::runtime_error saying what is wrong.
PsfFont ParsePsfFont(std::span<const uint8_t> bytes);

}  // namespace kelvaro::platform
