// The program's icon: the logo of a data file, as the intro shows it, scaled to a square of any
// size with its transparent pixels kept transparent.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "pack.h"

namespace kelvaro::icon {

// Non-premultiplied RGBA, row by row, side x side pixels.
struct IconImage {
  uint32_t side = 0;
  std::vector<pack::Rgba> pixels;
};

// The logo in the colours of the data file's palette; index 0 fully transparent.
IconImage LogoImage(const pack::Assets& assets);

// Scales a square image to side x side by averaging the area each pixel covers, in
// premultiplied alpha so that the transparent pixels lend no colour to the edges.
IconImage ScaleIcon(const IconImage& image, uint32_t side);

// An 8-bit RGBA PNG of the image.
std::vector<uint8_t> EncodeRgbaPng(const IconImage& image);

// The command line: "DATAFILE SIZE OUT.png". Returns 0, or 2 after one message on `err`.
int RunIconCommand(const std::vector<std::string>& args, std::ostream& err);

}  // namespace kelvaro::icon
