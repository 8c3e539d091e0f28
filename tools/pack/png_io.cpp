/*
 * Decodes a PNG into RGBA pixels, and keeps its indices and palette when it is stored with one.
 * The signature is read by hand, then libpng takes the rest of the same FILE through a callback.
 * The header step chooses the transformations and yields the row size, from which the buffers are
 * made before the row step fills them. Both steps return false on a libpng error, and the reader
 * builds the PackError from what the callback and error handler left in the decoder.
 */
#include "png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/png/libpng_errors.h"

namespace kelvaro::pack {
namespace {

// libpng reports errors by longjmp; the functions that call setjmp below keep only trivially
// destructible locals, so that nothing is skipped when it jumps.
struct Decoder {
  // Borrowed; ReadPng owns the file and closes it.
  FILE* file = nullptr;
  bool truncated = false;
  // Kept at the moment of failure, as later calls may change errno; 0 means no read error.
  int readErrno = 0;
  platform::PngErrorText error;
};

void ReadFromFile(png_structp png, png_bytep data, png_size_t length) {
  auto* decoder = static_cast<Decoder*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, decoder->file) != length) {
    // A short count means either an I/O error or the end of the file, and the two get different
    // messages.
    if (std::ferror(decoder->file)) {
      decoder->readErrno = errno;
    } else {
      decoder->truncated = true;
    }
    // Does not return: it jumps to the setjmp of the running step, so the cause must be recorded
    // first.
    png_error(png, "read failed");
  }
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  int colourType;
  // Bytes per row after the transformations, not as stored.
  png_size_t rowBytes;
};

bool ReadHeader(png_structp png, png_infop info, Header* header) {
  // Set anew in each step, because a jump into a function that has returned is undefined.
  if (setjmp(png_jmpbuf(png))) return false;
  // ReadPng has already consumed the eight signature bytes.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  int bitDepth = 0, interlace = 0;
  png_get_IHDR(png, info, &header->width, &header->height, &bitDepth, &header->colourType,
               &interlace, nullptr, nullptr);
  if (header->colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);  // one byte per index, whatever the bit depth
  } else {
    png_set_expand(png);  // low-depth grey to 8 bits, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Adds alpha only where there is none, so these rows have four bytes per pixel.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  // Must follow all the transformations, or the row size below would ignore them.
  png_read_update_info(png, info);
  header->rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file cut off after its pixels fails too.
  png_read_end(png, info);
  return true;
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

Picture ReadPng(const std::string& path, const RequiredSize* required) {
  const auto fail = [&](const std::string& problem) { throw PackError(path + ": " + problem); };
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) fail(std::string("cannot open: ") + std::strerror(errno));

  png_byte signature[8];
  const size_t got = std::fread(signature, 1, sizeof signature, file.get());
  if (std::ferror(file.get())) fail(std::string("cannot read: ") + std::strerror(errno));
  if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
    fail("not a PNG file");
  }

  Decoder decoder;
  decoder.file = file.get();
  // Declared after file and decoder, so it is destroyed before what libpng points to.
  ReadStructs structs;
  structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoder.error,
                                       platform::KeepPngErrorText, platform::DropPngWarning);
  if (structs.png) structs.info = png_create_info_struct(structs.png);
  if (!structs.png || !structs.info) fail("out of memory");
  png_set_read_fn(structs.png, &decoder, ReadFromFile);

  const auto failDecoding = [&] {
    // The callback's causes come first; otherwise the message would only be its "read failed".
    if (decoder.readErrno) fail(std::string("cannot read: ") + std::strerror(decoder.readErrno));
    if (decoder.truncated) fail("truncated PNG file");
    fail(std::string("damaged PNG file (") + decoder.error.text + ")");
  };
  Header header{};
  if (!ReadHeader(structs.png, structs.info, &header)) failDecoding();
  if (required && (header.width != required->width || header.height != required->height)) {
    fail("is " + std::to_string(header.width) + "x" + std::to_string(header.height) + " pixels; " +
         required->role + " must be " + std::to_string(required->width) + "x" +
         std::to_string(required->height));
  }

  Picture picture;
  picture.width = header.width;
  picture.height = header.height;
  std::vector<png_byte> pixels(header.rowBytes * header.height);
  std::vector<png_bytep> rows(header.height);
  for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = &pixels[y * header.rowBytes];
  if (!ReadRows(structs.png, structs.info, rows.data())) failDecoding();

  // Widened before multiplying: 65536 x 65536 would be 0 in 32 bits.
  const size_t count = size_t{header.width} * header.height;
  picture.rgba.resize(count);
  if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int entryCount = 0;
    png_get_PLTE(structs.png, structs.info, &entries, &entryCount);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_valid(structs.png, structs.info, PNG_INFO_tRNS)) {
      png_get_tRNS(structs.png, structs.info, &alphas, &alphaCount, nullptr);
    }
    picture.indexed = true;
    for (int i = 0; i < entryCount; ++i) {
      // tRNS may be shorter than the palette: with 3 alphas for 16 entries, entries 3 to 15 are
      // opaque.
      const png_byte alpha = i < alphaCount ? alphas[i] : 0xFF;
      picture.palette.push_back({entries[i].red, entries[i].green, entries[i].blue, alpha});
    }
    picture.indices.resize(count);
    for (png_uint_32 y = 0; y < header.height; ++y) {
      for (png_uint_32 x = 0; x < header.width; ++x) {
        const uint8_t index = rows[y][x];
        // libpng refuses pixels beyond the palette only for some depths; treat them as damage.
        if (index >= picture.palette.size()) fail("damaged PNG file (index beyond the palette)");
        picture.indices[y * header.width + x] = index;
        picture.rgba[y * header.width + x] = picture.palette[index];
      }
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      // For width 10 and 40-byte rows, i = 13 is row 1, column 3, at byte 52.
      const png_byte* p = &pixels[(i / header.width) * header.rowBytes + (i % header.width) * 4];
      picture.rgba[i] = {p[0], p[1], p[2], p[3]};
    }
  }
  return picture;
}

}  // namespace kelvaro::pack
