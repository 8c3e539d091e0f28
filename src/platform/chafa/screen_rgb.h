// The VGA screen as the monitor shows it, in 8-bit RGB: display memory through the DAC.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga.h"

namespace kelvaro::platform::chafa {

constexpr int RgbBytesPerPixel = 3;
constexpr int RgbRowBytes = pc::Vga::ScreenWidth * RgbBytesPerPixel;
using RgbScreen = std::array<uint8_t, pc::Vga::ScreenHeight * RgbRowBytes>;

// The screen (display memory without its spare line), each index through the pixel mask and the
// DAC, its 6-bit components scaled to 8 bits.
void ScreenToRgb(const uint8_t* screenMemory, const pc::VgaDac& dac, RgbScreen& rgb);

}  // namespace kelvaro::platform::chafa
