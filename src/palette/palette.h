// The palette: uploads to the DAC, the blackout and the three fades.
#pragma once

#include <cstdint>

#include "state.h"

namespace kelvaro {

constexpr int FadePassCount = 64;
constexpr uint32_t FadePassDelayMs = 30;

void UploadPalette(Palette palette);
void SetBlackPalette();
void FadeIn();
// Sets every component of targetPalette to 63, then runs FadeIn towards it.
void FadeToWhite();
void FadeToBlack();

}  // namespace kelvaro
