// The screen as the monitor shows it, for every display and tool: the VGA's state turned into
// palette indices and the colours they show, in the graphics mode or the text mode, and those
// written out in the pixel formats the displays take. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/text_screen.h"
#include "pc/vga.h"
#include "platform/vga_text/text_raster.h"

namespace kelvaro::platform {

// 256 colours at 8 bits a component (red, green, blue), by palette index.
using ShownColourTable = std::array<std::array<uint8_t, 3>, 256>;

// One picture of the screen: width x height palette indices, row by row, and the colour that
// each index shows. The indices are not its own: they stay where ShowGraphics or ShowText found
// or drew them.
struct ShownScreen {
  int width = 0;
  int height = 0;
  const uint8_t* indices = nullptr;
  ShownColourTable colours{};
};

// The graphics mode: the screen's indices as display memory holds them, its spare line left out,
// each showing its DAC colour through the pixel mask.
ShownScreen ShowGraphics(const uint8_t* screenMemory, const pc::VgaDac& dac);

// The text mode: the text screen drawn in the characters' 9x16 cells into raster (made
// TextRasterWidth x TextRasterHeight), in the text mode's 16 colours; the other indices black.
ShownScreen ShowText(const VgaCharacterSet& characters, const pc::TextScreen& text,
                     std::vector<uint8_t>& raster);

// Whichever of the two the VGA's mode shows; characters is called only in the text mode.
using CharacterSetSource = const VgaCharacterSet& (*)();
ShownScreen ShowScreen(const pc::Vga& vga, const pc::TextScreen& text,
                       CharacterSetSource characters, std::vector<uint8_t>& raster);

// Every pixel's colour, row by row: 3 bytes (red, green, blue), or 4 with an opaque alpha last.
enum class PixelFormat { Rgb, Rgba };
void WritePixels(const ShownScreen& screen, PixelFormat format, uint8_t* out);

// The colours packed as 0xFFRRGGBB: 32-bit ARGB, or XRGB with the top byte ignored.
std::array<uint32_t, 256> PackedColours(const ShownColourTable& colours);

// The colours as the 768 bytes of a PNG palette: red, green and blue of index 0 first.
std::array<uint8_t, 768> ColourBytes(const ShownColourTable& colours);

}  // namespace kelvaro::platform
