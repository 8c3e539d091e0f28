// What the page's canvas shows, without the browser: the graphics screen through the DAC and
// the text screen as the VGA draws it, both as RGBA bytes, and the page's copy of the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/code_page_437.h"
#include "pc/text_screen.h"
#include "pc/vga.h"
#include "platform/vga_text/psf_font.h"
#include "platform/vga_text/shown_screen.h"
#include "platform/vga_text/text_raster.h"

namespace kelvaro::platform::web {

// The desktop's console font (VgaFontPath), its PSF bytes as the web build read them.
extern const std::vector<uint8_t> ConsoleFontFile;

// The character set of that font, read the first time it is asked for.
inline const VgaCharacterSet& ConsoleCharacterSet() {
  static const VgaCharacterSet characters(ParsePsfFont(ConsoleFontFile));
  return characters;
}

// The screen through the DAC, as RGBA bytes: out takes pc::Vga::ScreenBytes * 4 of them.
inline void RenderGraphics(const pc::Vga& vga, uint8_t* out) {
  WritePixels(ShowGraphics(vga.ScreenMemory(), vga.Dac()), PixelFormat::Rgba, out);
}

// The text screen in the VGA's 9x16 cells and the text mode's colours, as RGBA bytes: out takes
// TextRasterWidth * TextRasterHeight * 4 of them.
inline void RenderText(const VgaCharacterSet& characters, const pc::TextScreen& screen,
                       uint8_t* out) {
  std::vector<uint8_t> raster;
  WritePixels(ShowText(characters, screen, raster), PixelFormat::Rgba, out);
}

// The screen's text for the page: each row with its trailing blanks trimmed, blank rows at the
// end dropped, rows joined by newlines, in UTF-8. The characters of code page 437 are themselves;
// a control code below 20h or 7Fh becomes U+FFFD.
inline std::string ScreenText(const pc::TextScreen& screen) {
  std::string text;
  int lastRow = 0;
  for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
    if (!screen.RowText(row).empty()) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row) {
    for (char c : screen.RowText(row)) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte >= 0x20 && byte != 0x7F) {
        text += pc::Cp437ToUtf8(byte);
      } else {
        text += "\xEF\xBF\xBD";
      }
    }
    if (row < lastRow) text += '\n';
  }
  return text;
}

}  // namespace kelvaro::platform::web
