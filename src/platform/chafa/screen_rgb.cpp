/*
 * Turns indexed screen memory into packed RGB triplets, using one colour table copied before the
 * loop.
 */
#include "platform/chafa/screen_rgb.h"

namespace kelvaro::platform::chafa {

void ScreenToRgb(const uint8_t* screenMemory, const pc::VgaDac& dac, RgbScreen& rgb) {
  const auto colours = dac.ShownColours();
  uint8_t* out = rgb.data();
  // Reads ScreenBytes bytes from screenMemory; pixel 2 lands at rgb bytes 6 to 8.
  for (int i = 0; i < pc::Vga::ScreenBytes; ++i, out += RgbBytesPerPixel) {
    const auto& colour = colours[screenMemory[i]];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
  }
}

}  // namespace kelvaro::platform::chafa
