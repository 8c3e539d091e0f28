// The VGA font on Windows, which has no console font file: the one compiled in.
#include "platform/vga_text/font_file.h"
#include "platform/windows/console_font.h"

namespace kelvaro::platform {

const VgaCharacterSet& SystemCharacterSet() {
  static const VgaCharacterSet characters(ParsePsfFont(windows::ConsoleFontFile));
  return characters;
}

}  // namespace kelvaro::platform
