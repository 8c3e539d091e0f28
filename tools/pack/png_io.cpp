#include "png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kelvaro::pack {
namespace {

// libpng reports errors by longjmp; the functions that call setjmp below keep only trivially
// destructible locals, so that nothing is skipped when it jumps.
struct Decoder {
  FILE* file = nullptr;
  bool truncated = false;
  int readErrno = 0;
  char message[256] = {};
};

void OnError(png_structp png, png_const_charp message) {
  auto* decoder = static_cast<Decoder*>(png_get_error_ptr(png));
  std::snprintf(decoder->message, sizeof decoder->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadFromFile(png_structp png, png_bytep data, png_size_t length) {
  auto* decoder = static_cast<Decoder*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, decoder->file) != length) {
    if (std::ferror(decoder->file)) {
      decoder->readErrno = errno;
    } else {
      decoder->truncated = true;
    }
    png_error(png, "read failed");
  }
}

struct Header {
  png_uint_32 width;
  png_uint_32 height;
  int colourType;
  png_size_t rowBytes;
};

bool ReadHeader(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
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
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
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
  ReadStructs structs;
  structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoder, OnError, OnWarning);
  if (structs.png) structs.info = png_create_info_struct(structs.png);
  if (!structs.png || !structs.info) fail("out of memory");
  png_set_read_fn(structs.png, &decoder, ReadFromFile);

  const auto failDecoding = [&] {
    if (decoder.readErrno) fail(std::string("cannot read: ") + std::strerror(decoder.readErrno));
    if (decoder.truncated) fail("truncated PNG file");
    fail(std::string("damaged PNG file (") + decoder.message + ")");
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
      const png_byte* p = &pixels[(i / header.width) * header.rowBytes + (i % header.width) * 4];
      picture.rgba[i] = {p[0], p[1], p[2], p[3]};
    }
  }
  return picture;
}

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

bool WriteIndexed(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                  png_const_colorp colours, png_const_bytep alphas, int alphaCount,
                  png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  if (alphaCount > 0) png_set_tRNS(png, info, alphas, alphaCount, nullptr);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

struct WriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

}  // namespace

std::vector<uint8_t> EncodeIndexedPng(uint32_t width, uint32_t height,
                                      const std::vector<uint8_t>& indices,
                                      const std::array<Rgba, 256>& palette, bool transparentZero) {
  Decoder errors;
  WriteStructs structs;
  structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  if (structs.png) structs.info = png_create_info_struct(structs.png);
  if (!structs.png || !structs.info) throw PackError("out of memory");
  std::vector<uint8_t> out;
  png_set_write_fn(structs.png, &out, WriteToVector, FlushNothing);

  png_color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  const png_byte alphas[1] = {0};
  std::vector<uint8_t> pixels(indices);
  std::vector<png_bytep> rows(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = &pixels[size_t{y} * width];
  if (!WriteIndexed(structs.png, structs.info, width, height, colours, alphas,
                    transparentZero ? 1 : 0, rows.data())) {
    throw PackError(std::string("cannot encode PNG (") + errors.message + ")");
  }
  return out;
}

}  // namespace kelvaro::pack
