// Paletted PNG files: 8 bits per pixel, 256 palette entries, written with libpng.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro::platform {

// 256 colours, the most a paletted PNG has, 8 bits per component, red, green and blue of entry 0
// first.
constexpr int PngPaletteEntries = 256;
using Rgb8Palette = std::array<uint8_t, PngPaletteEntries * 3>;

struct PngSettings {
  // Entry 0 written fully transparent (a tRNS chunk of one entry).
  bool transparentZero = false;
  // zlib's level: 9 for files that are kept, lower for many frames written fast.
  int compressionLevel = 9;
  // libpng's choice of row filters; without, every row is stored unfiltered.
  bool filtered = true;
};

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// width x height palette indices, row by row; throws PngError with libpng's message. The bytes
// go to a file through platform/output, as every output does.
std::vector<uint8_t> EncodePalettedPng(uint32_t width, uint32_t height, const uint8_t* indices,
                                       const Rgb8Palette& palette, const PngSettings& settings);

}  // namespace kelvaro::platform
