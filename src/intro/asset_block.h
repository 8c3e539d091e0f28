// The pictures and the palette, appended to the program file and read back at start-up.
#pragma once

#include "intro/data_file.h"

namespace kelvaro {

// Fills logoImage, targetPalette and backgroundFrame; ends the process on any failure.
void LoadAssetBlock();

}  // namespace kelvaro
