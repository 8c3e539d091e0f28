#include "palette/static_logo.h"

#include "pc/vga.h"
#include "platform/machine.h"
#include "state.h"

namespace kelvaro {

void DrawStaticLogo() {
  uint8_t* screen = platform::vga().ScreenMemory();
  // Column by column, which reads the logo in its storage order.
  for (int x = 0; x < LogoSize; ++x) {
    for (int y = 0; y < LogoSize; ++y) {
      const uint8_t colour = logoImage[x * LogoSize + y];
      if (colour != 0) screen[(y + StaticLogoTop) * ScreenWidth + x + StaticLogoLeft] = colour;
    }
  }
}

}  // namespace kelvaro
