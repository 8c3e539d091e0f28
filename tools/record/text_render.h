// The text screen as the display shows it, at the recorder's 320x200: 4x8 pixel cells.
#pragma once

#include <cstdint>

#include "pc/text_screen.h"
#include "png_file.h"

namespace kelvaro::record {

// Draws every cell (its character in the foreground colour on the background colour) into
// 320x200 indices; colours gets the 16 colours of the text palette, the rest black.
void RenderTextScreen(const pc::TextScreen& screen, uint8_t* indices, Rgb8Palette& colours);

// The 3x6 glyph of a character, one row a byte (bit 2 the left pixel); characters without a
// glyph of their own show as a filled block.
const uint8_t* GlyphRows(char character);

}  // namespace kelvaro::record
