// Paletted 320x200 PNG files of the display.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kelvaro::record {

// 256 colours, 8 bits per component, as the display shows them.
using Rgb8Palette = std::array<uint8_t, 768>;

// Writes width x height palette indices; throws std::runtime_error on failure.
void WritePalettedPng(const std::string& path, const uint8_t* indices, int width, int height,
                      const Rgb8Palette& palette);

}  // namespace kelvaro::record
