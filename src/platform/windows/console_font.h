// The desktop's console font (VgaFontPath), compiled into the Windows programs, which have no
// such file: its PSF bytes as the build read them, and its character set.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga_text/psf_font.h"
#include "platform/vga_text/text_raster.h"

namespace kelvaro::platform::windows {

extern const std::vector<uint8_t> ConsoleFontFile;

// The character set of that font, read the first time it is asked for.
inline const VgaCharacterSet& ConsoleCharacterSet() {
  static const VgaCharacterSet characters(ParsePsfFont(ConsoleFontFile));
  return characters;
}

}  // namespace kelvaro::platform::windows
