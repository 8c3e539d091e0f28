// Placeholder until the fades land: the palette is set at once.
#include "palette/palette.h"
#include "palette/static_logo.h"
#include "platform/machine.h"

// Setting the write index once is enough: the DAC moves on by itself after each three components.
void UploadPalette(Palette palette) {
  auto& vga = platform::vga();
  vga.OutPortByte(platform::VgaPort::DacPixelMask, 0xFF);
  vga.OutPortByte(platform::VgaPort::DacWriteIndex, 0);
  for (uint8_t component : palette) vga.OutPortByte(platform::VgaPort::DacData, component);
}
void SetBlackPalette() {
  currentPalette.fill(0);
  UploadPalette(currentPalette);
}
// Reaches targetPalette in one upload, without passes or delays.
void FadeIn() {
  currentPalette = targetPalette;
  UploadPalette(currentPalette);
}
void FadeToWhite() {
  FadeIn();
}
// Leaves currentPalette all zero too.
void FadeToBlack() {
  SetBlackPalette();
}
void DrawStaticLogo() {}
