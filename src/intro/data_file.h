// The data file: the name the intro opens and where the asset block lies in it. The intro reads
// it and kelvaro-pack writes it, both from these numbers.
#pragma once

#include <cstdint>

#include "state.h"

namespace kelvaro {

constexpr const char* AssetFileName = "kelvaro.exe";

// The asset block: the logo, the palette and the background picture, back to back, with no
// header of its own. The bytes before it are never read.
constexpr uint32_t AssetOffset = 61344;
constexpr uint32_t LogoOffset = AssetOffset;
constexpr uint32_t PaletteOffset = LogoOffset + LogoBytes;
constexpr uint32_t BackgroundOffset = PaletteOffset + PaletteBytes;
constexpr uint32_t AssetBlockBytes = LogoBytes + PaletteBytes + FrameBytes;
// The shortest data file that loads; after the block only trailers may follow
// (intro/trailers.h: a tune, the credits), and anything else is ignored.
constexpr uint32_t DataFileBytes = AssetOffset + AssetBlockBytes;

static_assert(PaletteOffset == 81793 && BackgroundOffset == 82561);
static_assert(AssetBlockBytes == 85217 && DataFileBytes == 146561);

}  // namespace kelvaro
