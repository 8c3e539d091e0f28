// The VGA screen as the monitor shows it, in 8-bit RGB: display memory through the DAC.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga.h"

namespace kelvaro::platform::chafa {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int RgbBytesPerPixel = 3;
constexpr int RgbRowBytes = ScreenWidth * RgbBytesPerPixel;
using RgbScreen = std::array<uint8_t, ScreenHeight * RgbRowBytes>;

// The first 200 lines of screen memory, each index through the pixel mask and the DAC, its
// 6-bit components scaled to 8 bits.
void ScreenToRgb(const uint8_t* screenMemory, const pc::VgaDac& dac, RgbScreen& rgb);

}  // namespace kelvaro::platform::chafa
