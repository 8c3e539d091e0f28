/*
 * Cuts libpng's message to 255 characters and its terminator before the jump, as the jump never
 * returns here.
 */
#include "platform/png/libpng_errors.h"

#include <cstdio>

namespace kelvaro::platform {

void KeepPngErrorText(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void DropPngWarning(png_structp, png_const_charp) {}

}  // namespace kelvaro::platform
