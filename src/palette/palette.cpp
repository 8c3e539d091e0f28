#include "palette/palette.h"

#include "pc/vga.h"
#include "platform/machine.h"

namespace kelvaro {

namespace {

// One pass of a fade: adjust every component, wait, then show the result.
template <typename Adjust>
void RunFade(Adjust adjust) {
  for (int pass = 0; pass < FadePassCount; ++pass) {
    for (int i = 0; i < PaletteBytes; ++i) adjust(i);
    platform::clock().Delay(FadePassDelayMs);
    UploadPalette(currentPalette);
  }
}

}  // namespace

void UploadPalette(Palette palette) {
  auto& vga = platform::vga();
  vga.OutPortByte(pc::VgaPort::DacPixelMask, 0xFF);
  vga.OutPortByte(pc::VgaPort::DacWriteIndex, 0);
  for (const uint8_t component : palette) vga.OutPortByte(pc::VgaPort::DacData, component);
}

void SetBlackPalette() {
  currentPalette.fill(0);
  UploadPalette(currentPalette);
}

void FadeIn() {
  // Whole bytes, unclamped: a component above 63 climbs like any other.
  RunFade([](int i) {
    if (currentPalette[i] < targetPalette[i]) ++currentPalette[i];
  });
}

void FadeToWhite() {
  targetPalette.fill(63);
  FadeIn();
}

void FadeToBlack() {
  RunFade([](int i) {
    if (currentPalette[i] > 0) --currentPalette[i];
  });
}

}  // namespace kelvaro
