// Entering the 320x200x256 mode through the graphics layer, and leaving it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvaro {

extern int16_t graphDriver;
extern int16_t graphMode;
extern const uint8_t* const SvgaDriverImage;
extern const size_t SvgaDriverImageBytes;

// The detect callback handed to the graphics layer: mode 0, whatever the hardware.
int16_t DetectSvgaMode();
// Registers SvgaDriverImage; on failure prints the layer's error and exits with status 1.
void RegisterSvgaDriver();
void EnterGraphicsMode();
void LeaveGraphicsMode();
// graphDriver and graphMode back to 0.
void ResetGraphicsMode();

}  // namespace kelvaro
