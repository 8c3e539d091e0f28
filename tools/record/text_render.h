// The text screen as the VGA shows it: 80x25 cells of 9x16 pixels in a VGA console font.
#pragma once

#include <cstdint>

#include "pc/text_screen.h"
#include "png_file.h"

namespace kelvaro::record {

constexpr int TextFrameWidth = 720, TextFrameHeight = 400;

// Draws every cell into TextFrameWidth x TextFrameHeight indices; colours gets the 16 colours
// of the text mode, the rest black. Throws std::runtime_error when the font cannot be read.
void RenderTextScreen(const pc::TextScreen& screen, uint8_t* indices, Rgb8Palette& colours);

}  // namespace kelvaro::record
