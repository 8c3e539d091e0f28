// The data file of the intro: a short text, padding, then the logo, the palette and the picture
// at AssetOffset. Packing from PNG files, unpacking back to them, and the command line.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "credits/credits_trailer.h"
#include "intro/data_file.h"
#include "music/tune_trailer.h"
#include "pc/vga.h"
#include "platform/png/paletted_png.h"
#include "png_io.h"

namespace kelvaro::pack {

// What the intro reads, in its own layouts.
struct Assets {
  std::vector<uint8_t> logo;                    // column by column; 0 is transparent
  std::array<uint8_t, PaletteBytes> palette{};  // 6-bit (red, green, blue) per entry
  std::vector<uint8_t> picture;                 // row by row
};

// How BuildAssets arrived at the palette.
enum class PaletteSource { Shared, Exact, Quantised };

// DAC levels: 8-bit components to 6 bits, rounded to nearest (no ties can occur), and back as the
// display shows them; a level above 6 bits, which only a foreign data file holds, is white.
constexpr uint8_t SixBit(uint8_t c) {
  return static_cast<uint8_t>((c * 126 + 255) / 510);
}
constexpr uint8_t EightBit(uint8_t c) {
  return c > 63 ? 255 : pc::VgaDac::To8Bit(c);
}

// Two indexed pictures with one palette are taken as they are; anything else is reduced to
// index 0 (transparent, black) plus at most 255 colours. Logo pixels with alpha below 128 become
// index 0 and no other logo pixel does. The pictures must have the right sizes already.
Assets BuildAssets(const Picture& logo, const Picture& picture, PaletteSource* source = nullptr);

// The whole data file, DataFileBytes long.
std::vector<uint8_t> EncodeDataFile(const Assets& assets);
// Reads the block back; throws PackError naming `path` when the bytes are too few.
Assets DecodeDataFile(const std::vector<uint8_t>& bytes, const std::string& path);

// Indexed PNGs of the logo (entry 0 transparent) and of the picture, with the palette.
std::vector<uint8_t> EncodeLogoPng(const Assets& assets);
std::vector<uint8_t> EncodePicturePng(const Assets& assets);

// Writes `path` as every output is written (platform/output/output_file.h): a regular file
// whole or not at all, a device straight through; throws PackError naming `path`.
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
// The most a data file holds that is read: the block and the largest trailers after it.
constexpr size_t DataFileReadBytes = DataFileBytes + TuneTrailerMaxBytes + CreditsTrailerMaxBytes;
// The first DataFileReadBytes of a regular file (fewer if it is shorter), never more, or of the
// data file that a Windows intro carries; throws PackError naming `path` for a file that cannot
// be read or is not a regular file.
std::vector<uint8_t> ReadDataFile(const std::string& path);
// The Windows intro (kelvaro.exe of the Windows zip, or a board's own made from it) is no longer.
constexpr uintmax_t WindowsProgramMaxBytes = 64 << 20;
// A Windows program, whole; throws PackError naming `path` for one that cannot be read, is not
// a regular file, is longer than WindowsProgramMaxBytes or does not start as a Windows program.
std::vector<uint8_t> ReadWindowsProgram(const std::string& path);
// A tune's module of a regular file; throws PackError naming `path` for one that cannot be read,
// is not a regular file or is longer than any HSC-Tracker module, without reading past that.
std::vector<uint8_t> ReadTuneFile(const std::string& path);

// The command line: "LOGO.png BACKGROUND.png [--windows PLAYER.exe] -o OUT" or
// "--unpack DATAFILE DIR". Returns the exit status: 0, or 2 after one message on `err`.
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelvaro::pack
