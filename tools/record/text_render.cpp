/*
 * Turns a text screen into palette indices and colours. The character set is fetched first, so a
 * font failure throws before either output is touched.
 */
#include "text_render.h"

#include <algorithm>

#include "platform/vga_text/font_file.h"

namespace kelvaro::record {

void RenderTextScreen(const pc::TextScreen& screen, uint8_t* indices, Rgb8Palette& colours) {
  const platform::VgaCharacterSet& characters = platform::SystemCharacterSet();
  colours.fill(0);
  for (int i = 0; i < 16; ++i) {
    std::copy(platform::TextModeColours[i].begin(), platform::TextModeColours[i].end(),
              &colours[i * 3]);
  }
  platform::DrawTextScreen(characters, screen, indices);
}

}  // namespace kelvaro::record
