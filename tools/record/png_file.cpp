/*
 * Encodes 8-bit palette indices as a PNG through libpng, straight into an open file.
 * WritePalettedPng opens and closes the file and turns a failure into an exception, while
 * EncodePng only reports true or false.
 */
#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kelvaro::record {

namespace {

// Plain C state only between setjmp and libpng's longjmp, so nothing is skipped on an error.
bool EncodePng(std::FILE* file, const uint8_t* indices, int width, int height,
               const Rgb8Palette& palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 at first; a later libpng error jumps back here with another value, so one
  // branch cleans up after both that and a failed info struct. png and info are not changed after
  // this point, so their values still hold after a jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_color colours[256];
  for (int i = 0; i < 256; ++i) {
    // Three bytes an entry: colour 5 comes from bytes 15, 16 and 17.
    colours[i].red = palette[i * 3];
    colours[i].green = palette[i * 3 + 1];
    colours[i].blue = palette[i * 3 + 2];
  }
  png_init_io(png, file);
  // The frames are flat artwork: fast deflate without filters costs little in size.
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, indices + static_cast<size_t>(y) * width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePalettedPng(const std::string& path, const uint8_t* indices, int width, int height,
                      const Rgb8Palette& palette) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  const bool encoded = EncodePng(file, indices, width, height, palette);
  // Closed whether or not the encoding worked, and the result counts, because buffered bytes may
  // fail to reach the disk only now.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) throw std::runtime_error("cannot write " + path);
}

}  // namespace kelvaro::record
