// The text screen as the VGA shows it: 80x25 cells of 9x16 pixels in a VGA console font.
#pragma once

#include <cstdint>

#include "pc/text_screen.h"
#include "platform/vga_text/text_raster.h"
#include "png_file.h"

namespace kelvaro::record {

// Draws every cell into TextRasterWidth x TextRasterHeight indices; colours gets the 16 colours
// of the text mode, the rest black. Throws std::runtime_error when the font cannot be read.
void RenderTextScreen(const pc::TextScreen& screen, uint8_t* indices, Rgb8Palette& colours);

}  // namespace kelvaro::record
