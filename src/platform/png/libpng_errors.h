// libpng's errors kept as text to report: libpng jumps out of the failing call, so the message
// has to be saved on the way.
#pragma once

#include <png.h>

namespace kelvaro::platform {

struct PngErrorText {
  char text[256] = {};
};

// The handlers for png_create_*_struct, with a PngErrorText as its error pointer: an error's
// message is kept and libpng jumps back to its setjmp; warnings are dropped.
void KeepPngErrorText(png_structp png, png_const_charp message);
void DropPngWarning(png_structp png, png_const_charp message);

}  // namespace kelvaro::platform
