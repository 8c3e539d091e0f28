// The recorder's frames as paletted PNG files.
#pragma once

#include <cstdint>
#include <string>

#include "common/paletted_png.h"

namespace kelvaro::record {

using Rgb8Palette = tools::Rgb8Palette;

// Frames are flat artwork: fast deflate without filters costs little in size. Throws
// std::runtime_error on failure.
inline void WritePalettedPng(const std::string& path, const uint8_t* indices, int width, int height,
                             const Rgb8Palette& palette) {
  tools::WritePalettedPng(path, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                          indices, palette, {.compressionLevel = 3, .filtered = false});
}

}  // namespace kelvaro::record
