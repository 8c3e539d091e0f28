/*
 * Turns a font file on disk into a PsfFont, unpacking it first when its opening bytes are gzip's,
 * and keeps one character set built that way for the whole process. Unpacking and parsing throw
 * without knowing the file, so LoadPsfFont adds the path to their messages.
 */
#include "platform/vga_text/font_file.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <vector>

namespace kelvaro::platform {

namespace {

std::vector<uint8_t> Gunzip(std::span<const uint8_t> bytes) {
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header, not a bare zlib stream.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("cannot start zlib");
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::vector<uint8_t> out;
  int status = Z_OK;
  // Input that runs out early ends the loop as well: with nothing left to read, inflate returns
  // Z_BUF_ERROR and not Z_OK.
  while (status == Z_OK) {
    uint8_t chunk[16384];
    stream.next_out = chunk;
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
  }
  // Before the status check, so that its throw does not leak zlib's state.
  inflateEnd(&stream);
  if (status != Z_STREAM_END)
    throw std::runtime_error("not a usable PSF font: its gzip data is damaged or cut short");
  return out;
}

}  // namespace

const char* const VgaFontPath = KELVARO_CONSOLE_FONT;

PsfFont LoadPsfFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font " + path);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  try {
    if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B)
      return ParsePsfFont(Gunzip(bytes));
    return ParsePsfFont(bytes);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(path + ": " + error.what());
  }
}

const VgaCharacterSet& SystemCharacterSet() {
  static std::once_flag once;
  static std::unique_ptr<VgaCharacterSet> characters;
  // When loading throws, the flag stays unset, and the next call tries the file again.
  std::call_once(once,
                 [] { characters = std::make_unique<VgaCharacterSet>(LoadPsfFont(VgaFontPath)); });
  return *characters;
}

}  // namespace kelvaro::platform
