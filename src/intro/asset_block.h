// The pictures and the palette, appended to the program file and read back at start-up.
#pragma once

#include <cstdint>

namespace kelvaro {

constexpr const char* AssetFileName = "kelvaro.exe";
constexpr uint32_t AssetBlockBytes = 85217;  // logo, palette, background picture

// Fills logoImage, targetPalette and backgroundFrame; ends the process on any failure.
void LoadAssetBlock();

}  // namespace kelvaro
