#include "platform/chafa/screen_rgb.h"

namespace kelvaro::platform::chafa {

void ScreenToRgb(const uint8_t* screenMemory, const pc::VgaDac& dac, RgbScreen& rgb) {
  std::array<std::array<uint8_t, 3>, 256> colours{};
  const auto& table = dac.Table();
  for (int i = 0; i < 256; ++i) {
    const int entry = (i & dac.PixelMask()) * 3;
    for (int c = 0; c < 3; ++c) colours[i][c] = pc::VgaDac::To8Bit(table[entry + c]);
  }
  uint8_t* out = rgb.data();
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i, out += RgbBytesPerPixel) {
    const auto& colour = colours[screenMemory[i]];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
  }
}

}  // namespace kelvaro::platform::chafa
