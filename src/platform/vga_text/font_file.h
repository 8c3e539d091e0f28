// The host's VGA console font, read from its disk: a PSF file, gzipped as Debian ships it.
#pragma once

#include <string>

#include "platform/vga_text/psf_font.h"
#include "platform/vga_text/text_raster.h"

namespace kelvaro::platform {

// From Debian's console-setup-linux: the IBM VGA glyphs with a Unicode table. The path is the
// build's (KELVARO_CONSOLE_FONT), which the web build compiles the same font from.
extern const char* const VgaFontPath;

// Reads the font file at path, gzipped or not; throws std::runtime_error naming it.
PsfFont LoadPsfFont(const std::string& path);

// The character set from VgaFontPath, read the first time it is asked for; throws
// std::runtime_error when the font is missing or unusable.
const VgaCharacterSet& SystemCharacterSet();

}  // namespace kelvaro::platform
