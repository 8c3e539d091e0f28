/*
 * Encodes palette indices as a PNG held in memory. Encode creates libpng's structs and repacks the
 * palette, then EncodeRows makes the calls that may jump, while Write appends each piece libpng
 * hands over to the vector in Sink. A failure comes back as false with its text in that same Sink,
 * and EncodePalettedPng throws it as a PngError, so a partial encoding is never returned.
 */
#include "platform/png/paletted_png.h"

#include <cstdio>

#include "platform/png/libpng_errors.h"

namespace kelvaro::platform {

namespace {

// Where the encoded bytes go.
struct Sink {
  std::vector<uint8_t>* bytes = nullptr;
  PngErrorText error;
};

void Write(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->bytes->insert(sink->bytes->end(), data, data + length);
}

void Flush(png_structp) {}

struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Info stays null when its creation failed, and then no address is passed for it. EncodeRows has
  // returned by the time this runs, whether it succeeded or not.
  ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Plain C state only between setjmp and libpng's longjmp, so nothing is skipped on an error.
bool EncodeRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                const uint8_t* indices, png_const_colorp colours, const PngSettings& settings) {
  // Setjmp gives 0 on the first pass; an error in a libpng call below comes back here with 1.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, settings.compressionLevel);
  if (!settings.filtered) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, PngPaletteEntries);
  const png_byte transparent[1] = {0};
  if (settings.transparentZero) png_set_tRNS(png, info, transparent, 1, nullptr);
  png_write_info(png, info);
  // The offset is computed in size_t because 32 bits would wrap: at width 65536, row 65536 would
  // start at 0 again.
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, indices + size_t{y} * width);
  png_write_end(png, info);
  return true;
}

bool Encode(Sink& sink, uint32_t width, uint32_t height, const uint8_t* indices,
            const Rgb8Palette& palette, const PngSettings& settings) {
  WriteStructs structs;
  structs.png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink.error, KeepPngErrorText, DropPngWarning);
  if (structs.png) structs.info = png_create_info_struct(structs.png);
  if (!structs.png || !structs.info) {
    std::snprintf(sink.error.text, sizeof sink.error.text, "out of memory");
    return false;
  }
  png_set_write_fn(structs.png, &sink, Write, Flush);
  png_color colours[PngPaletteEntries];
  for (int i = 0; i < PngPaletteEntries; ++i) {
    // Entry i takes bytes 3i to 3i + 2, so entry 255 ends at byte 767, the last one.
    colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  }
  return EncodeRows(structs.png, structs.info, width, height, indices, colours, settings);
}

}  // namespace

std::vector<uint8_t> EncodePalettedPng(uint32_t width, uint32_t height, const uint8_t* indices,
                                       const Rgb8Palette& palette, const PngSettings& settings) {
  std::vector<uint8_t> bytes;
  Sink sink;
  sink.bytes = &bytes;
  if (!Encode(sink, width, height, indices, palette, settings)) {
    throw PngError(std::string("cannot encode PNG (") + sink.error.text + ")");
  }
  return bytes;
}

}  // namespace kelvaro::platform
