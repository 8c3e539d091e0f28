// The recorder's frames as paletted PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/output/output_file.h"
#include "platform/png/paletted_png.h"

namespace kelvaro::record {

using Rgb8Palette = platform::Rgb8Palette;

// Frames are flat artwork: fast deflate without filters costs little in size. The file appears
// only once complete; throws std::runtime_error on failure.
inline void WritePalettedPng(const std::string& path, const uint8_t* indices, int width, int height,
                             const Rgb8Palette& palette) {
  const std::vector<uint8_t> png =
      platform::EncodePalettedPng(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                  indices, palette, {.compressionLevel = 3, .filtered = false});
  platform::WriteOutputFile(path, png.data(), png.size());
}

}  // namespace kelvaro::record
