/*
 * Turns two PNG pictures, with an optional tune and credits, into the intro's data file, and takes
 * such a file apart again. RunPackCommand reads the arguments, hands over to Pack or Unpack, and
 * turns a PackError into one message and exit code 2. Packing goes through ReadPng, BuildAssets
 * and EncodeDataFile and then appends the trailers, tune before credits; unpacking goes through
 * ReadDataFile, DecodeDataFile and the PNG encoders. Assets is the form in the middle: logo by
 * columns, palette in 6-bit levels, picture by rows. In both directions the outputs are checked
 * against the inputs and opened before the first one is committed.
 */
#include "pack.h"

#include <fcntl.h>
#include <libimagequant.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>

#include "command_line.h"
#include "credits_text.h"
#include "music/tune_trailer.h"
#include "platform/adplug/module_check.h"
#include "platform/output/output_file.h"
#include "platform/windows/program_overlay.h"

namespace kelvaro::pack {
namespace {

constexpr char HeaderText[] =
    "This is the data file of the kelvaro intro for the Brannoch BBS. It is not a program.\r\n"
    "The intro opens it as kelvaro.exe in the current directory and reads, from byte 61344 on,\r\n"
    "the logo (143x143 palette indices, column by column), the palette (256 x red, green, blue,\r\n"
    "0..63) and the background picture (320x200 palette indices, row by row).\r\n"
    "Made by kelvaro-pack; kelvaro-pack --unpack kelvaro.exe DIR gives the pictures back.\r\n"
    "\x1a";  // end of text for DOS "type"
// The text must end before the pictures begin, or EncodeDataFile would copy the logo over its end.
// sizeof counts the closing zero, which is not copied.
static_assert(sizeof HeaderText < AssetOffset);

// Folds the colour names into lines of at most 90 columns for the help text; column is the width
// of the line so far, 0 at the start of one.
std::string Usage() {
  std::string names;
  size_t column = 0;
  for (const char* name : pc::TextColourNames) {
    const std::string piece = std::string(name) + (name == pc::TextColourNames.back() ? "." : ",");
    if (column + piece.size() + 1 > 90) {
      names += "\n";
      column = 0;
    }
    names += (column == 0 ? "  " : " ") + piece;
    // The right side still sees the old column, so the first name of a line counts two blanks of
    // indent and a later one the single blank before it.
    column += piece.size() + (column == 0 ? 2 : 1);
  }
  return "usage: kelvaro-pack LOGO.png BACKGROUND.png [--music TUNE.hsc]\n"
         "           [--credits LINE1 LINE2 [--credits-colours C1 C2] | --credits-file FILE]\n"
         "           [--windows PLAYER.exe] -o kelvaro.exe\n"
         "       kelvaro-pack --unpack kelvaro.exe DIR\n"
         "       kelvaro-pack --help | --version\n"
         "The logo is 143x143 (transparent where alpha is below half, or index 0 when indexed),\n"
         "the background picture 320x200; PNG files of any colour type. The tune is an\n"
         "HSC-Tracker module; without one the intro plays its own.\n"
         "--credits: the two lines the intro ends with (UTF-8, at most 79 characters each, every "
         "one\n"
         "in code page 437, no control characters; a line may be empty), shown on rows 2 and 3 in\n"
         "the text colours of --credits-colours (default 1 and 2), each a number 0-15 or a "
         "name:\n" +
         names +
         "\nWithout them the intro shows its own. --credits-file takes both lines and their\n"
         "colours from a credits.txt as --unpack writes it.\n"
         "--windows: a copy of the Windows intro PLAYER.exe (kelvaro.exe of the Windows zip)\n"
         "that carries these pictures, tune and credits in place of its own. --unpack reads\n"
         "such a program too.\n"
         "--unpack writes logo.png, background.png and, when the data file has them and the intro\n"
         "would use them, music.hsc and credits.txt (one already there is removed otherwise); "
         "packing\n"
         "them again gives the same data file. An output that is an input, or a read-only file, "
         "is\n"
         "refused; a device or FIFO is written through, a symbolic link's file written in place.\n";
}

// Fills a palette up to 256 entries with opaque black. The alpha matters, because BuildAssets
// takes a logo entry below 128 for transparent.
std::array<Rgba, 256> PaddedPalette(const Picture& picture) {
  std::array<Rgba, 256> palette;
  palette.fill({0, 0, 0, 255});
  std::copy_n(picture.palette.begin(), std::min<size_t>(picture.palette.size(), 256),
              palette.begin());
  return palette;
}

// True when both pictures are indexed and agree in all 256 colours, so that their indices can be
// kept as they are. Alpha is left out, since a logo may mark entries transparent that the
// background shows. A shorter palette matches a longer one whose extra entries are black.
bool SharePalette(const Picture& logo, const Picture& picture) {
  if (!logo.indexed || !picture.indexed) return false;
  const auto a = PaddedPalette(logo), b = PaddedPalette(picture);
  for (int i = 0; i < 256; ++i) {
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
  }
  return true;
}

// Half alpha is the limit between a drawn and a transparent logo pixel: 127 is transparent, 128 is
// drawn.
bool Opaque(const Rgba& c) {
  return c.a >= 128;
}

// The picture has no transparency in the intro: whatever alpha it carries is laid over black.
Rgba OverBlack(const Rgba& c) {
  // Adding 127 before the division rounds to the nearest level: 200 at alpha 128 is 25600 / 255 =
  // 100.4 and gives 100.
  const auto scale = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
  return {scale(c.r), scale(c.g), scale(c.b), 255};
}

// Packs the three 6-bit levels into one number, so colours the DAC cannot tell apart share a key
// and, in IndexExactly, a palette entry.
uint32_t Key6(const Rgba& c) {
  return uint32_t{SixBit(c.r)} << 16 | uint32_t{SixBit(c.g)} << 8 | SixBit(c.b);
}

// Both pictures as indices into one palette, the form that IndexExactly and Quantise fill and
// BuildAssets turns into Assets.
struct Indexed {
  std::array<Rgba, 256> palette;  // entry 0 unused (transparent black)
  std::vector<uint8_t> logo;      // row by row
  std::vector<uint8_t> picture;
  bool exact = false;  // no colour had to be merged with another
};

// When the two pictures use no more than 255 DAC colours, they need no quantisation at all.
bool IndexExactly(const std::vector<Rgba>& logo, const std::vector<Rgba>& picture, Indexed* out) {
  // Entries are handed out in the order colours are first met, the logo's before the picture's.
  std::map<uint32_t, uint8_t> indexOf;
  const auto lookup = [&](const Rgba& c, uint8_t* index) {
    const uint32_t key = Key6(c);
    auto it = indexOf.find(key);
    if (it == indexOf.end()) {
      // A colour beyond the 255th ends the attempt. out is then half filled, and Quantise resets
      // the palette before it goes on.
      if (indexOf.size() == 255) return false;
      // The first colour gets 1 and the 255th gets 255, which leaves 0 to mean transparent.
      const auto next = static_cast<uint8_t>(indexOf.size() + 1);
      it = indexOf.emplace(key, next).first;
      // The first colour met with a key stands for the others; SixBit brings them to the same
      // levels when the palette is written.
      out->palette[next] = c;
    }
    *index = it->second;
    return true;
  };
  out->logo.assign(logo.size(), 0);
  out->picture.assign(picture.size(), 0);
  for (size_t i = 0; i < logo.size(); ++i) {
    if (Opaque(logo[i]) && !lookup(logo[i], &out->logo[i])) return false;
  }
  for (size_t i = 0; i < picture.size(); ++i) {
    if (!lookup(picture[i], &out->picture[i])) return false;
  }
  return true;
}

// One deleter with an overload for each libimagequant type, so that LiqPtr frees the objects on
// the paths that throw as well.
struct LiqDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
};
template <typename T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// Maps one picture onto the palette of result. Calling it for the logo and the background with the
// same result is what makes them share colours.
void Remap(liq_result* result, liq_attr* attr, std::vector<Rgba>& pixels, uint32_t width,
           uint32_t height, std::vector<uint8_t>& indices) {
  LiqPtr<liq_image> image(liq_image_create_rgba(attr, pixels.data(), static_cast<int>(width),
                                                static_cast<int>(height), 0));
  indices.assign(pixels.size(), 0);
  if (!image ||
      liq_write_remapped_image(result, image.get(), indices.data(), indices.size()) != LIQ_OK) {
    throw PackError("the colour quantisation failed");
  }
  // The quantiser was limited to 255 colours, so its indices run 0..254 and become 1..255 without
  // wrapping. Quantise shifts the palette by the same one place.
  for (auto& index : indices) ++index;  // entry 0 stays the transparent one
}

// Brings both pictures to one palette, without loss if IndexExactly manages it and through
// libimagequant if not. The alpha of logoIn decides at the end which logo pixels become 0; the
// copies passed on are fully opaque.
Indexed Quantise(const std::vector<Rgba>& logoIn, const std::vector<Rgba>& pictureIn) {
  Indexed out;
  out.palette.fill({0, 0, 0, 255});
  std::vector<Rgba> logo(logoIn.size()), picture(pictureIn.size());
  // Transparent logo pixels take no part in the palette; black keeps their diffused error small.
  for (size_t i = 0; i < logo.size(); ++i) {
    logo[i] =
        Opaque(logoIn[i]) ? Rgba{logoIn[i].r, logoIn[i].g, logoIn[i].b, 255} : Rgba{0, 0, 0, 255};
  }
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = OverBlack(pictureIn[i]);
  if (IndexExactly(logo, picture, &out)) {
    // Transparent pixels went in as opaque black and came back with that colour's index, so the
    // original alpha has to put them back to 0.
    for (size_t i = 0; i < logo.size(); ++i) {
      if (!Opaque(logoIn[i])) out.logo[i] = 0;
    }
    out.exact = true;
    return out;
  }
  // The attempt above may have stored up to 255 colours before it gave up.
  out.palette.fill({0, 0, 0, 255});

  // Counts how often each 8-bit colour occurs in both pictures together, which weights the palette
  // towards the frequent ones. The map also gives the entries a fixed order, by colour value.
  std::map<uint32_t, unsigned> counts;
  const auto count = [&](const Rgba& c) { ++counts[uint32_t{c.r} << 16 | c.g << 8 | c.b]; };
  // The black put in place of transparent logo pixels is not counted, so it pulls no palette entry
  // towards itself.
  for (size_t i = 0; i < logo.size(); ++i) {
    if (Opaque(logoIn[i])) count(logo[i]);
  }
  for (const auto& c : picture) count(c);
  std::vector<liq_histogram_entry> entries;
  for (const auto& [rgb, n] : counts) {
    entries.push_back({{static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                        static_cast<unsigned char>(rgb), 255},
                       n});
  }

  LiqPtr<liq_attr> attr(liq_attr_create());
  if (!attr) throw PackError("out of memory");
  // 255 and not 256, as Remap moves the indices up by one and the highest must still fit a byte.
  liq_set_max_colors(attr.get(), 255);
  liq_set_min_posterization(attr.get(), 2);  // the DAC keeps 6 bits of each component
  LiqPtr<liq_histogram> histogram(liq_histogram_create(attr.get()));
  // The call below hands the result back through a plain pointer; result takes ownership of it
  // once the call has succeeded.
  liq_result* raw = nullptr;
  if (!histogram ||
      liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(),
                               static_cast<int>(entries.size()), 0) != LIQ_OK ||
      liq_histogram_quantize(histogram.get(), attr.get(), &raw) != LIQ_OK) {
    throw PackError("the colour quantisation failed");
  }
  LiqPtr<liq_result> result(raw);
  liq_set_dithering_level(result.get(), 1.0f);
  Remap(result.get(), attr.get(), logo, LogoSize, LogoSize, out.logo);
  Remap(result.get(), attr.get(), picture, ScreenWidth, ScreenHeight, out.picture);
  // Read after both remappings, because libimagequant may still refine the palette while it
  // remaps. The palette belongs to result and is not freed here.
  const liq_palette* palette = liq_get_palette(result.get());
  for (unsigned i = 0; i < palette->count && i < 255; ++i) {
    const liq_color& c = palette->entries[i];
    // The one-place shift matches Remap: the quantiser's colour 0 is entry 1. The loop's bound of
    // 255 keeps i + 1 inside the palette.
    out.palette[i + 1] = {c.r, c.g, c.b, 255};
  }
  // Remapping gave transparent pixels a colour as well, so they are set to 0 last.
  for (size_t i = 0; i < logo.size(); ++i) {
    if (!Opaque(logoIn[i])) out.logo[i] = 0;
  }
  return out;
}

// The error number comes in as an argument, taken at the call, because building the message could
// change errno.
[[noreturn]] void FailWithErrno(const std::string& path, const char* what, int error) {
  throw PackError(path + ": " + what + ": " + std::strerror(error));
}

[[noreturn]] void FailWriting(const platform::OutputError& error) {
  throw PackError(error.Path() + ": cannot write: " + error.Reason());
}

// The output made before any input is read, so that a run that cannot write it stops first; an
// output that is one of the inputs is refused.
std::unique_ptr<platform::OutputFile> OpenOutput(const std::string& path,
                                                 const platform::RunInputs& inputs) {
  // Clash answers with the reason as text, and an empty one means the output is none of the
  // inputs.
  if (const std::string clash = inputs.Clash(path); !clash.empty()) {
    throw PackError(path + " " + clash);
  }
  try {
    return std::make_unique<platform::OutputFile>(path);
  } catch (const platform::OutputError& error) {
    FailWriting(error);
  }
}

// Writes all the bytes and then commits the file. An OutputError from either step becomes a
// PackError, the type RunPackCommand reports.
void Commit(platform::OutputFile& file, std::span<const uint8_t> bytes) {
  try {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
      file.Fail(errno);
    }
    file.Commit(true);
  } catch (const platform::OutputError& error) {
    FailWriting(error);
  }
}

}  // namespace

// Keeps the indices untouched when both pictures have the same palette and otherwise finds a
// common one with Quantise. source may be null; if given, it tells which way was taken.
Assets BuildAssets(const Picture& logo, const Picture& picture, PaletteSource* source) {
  Assets assets;
  assets.logo.resize(LogoBytes);
  assets.picture.resize(FrameBytes);
  Indexed indexed;
  if (SharePalette(logo, picture)) {
    indexed.palette = PaddedPalette(picture);
    indexed.logo = logo.indices;
    const auto logoPalette = PaddedPalette(logo);
    for (auto& index : indexed.logo) {
      // The logo's own alpha decides here: if its entry 7 is transparent, its 7s become 0, while
      // the background's 7s keep their colour.
      if (logoPalette[index].a < 128) index = 0;
    }
    indexed.picture = picture.indices;
    if (source) *source = PaletteSource::Shared;
  } else {
    indexed = Quantise(logo.rgba, picture.rgba);
    if (source) {
      *source = indexed.exact ? PaletteSource::Exact : PaletteSource::Quantised;
    }
  }
  // The rows become columns, the order the intro reads. The pixel at x 2, y 5 moves from 5 * 143 +
  // 2 = 717 to 2 * 143 + 5 = 291.
  for (uint32_t y = 0; y < LogoSize; ++y) {
    for (uint32_t x = 0; x < LogoSize; ++x) {
      assets.logo[x * LogoSize + y] = indexed.logo[y * LogoSize + x];
    }
  }
  // Entry 0 is written like the rest. With a shared palette the background may use it, though the
  // logo treats it as transparent.
  for (int i = 0; i < 256; ++i) {
    assets.palette[3 * i] = SixBit(indexed.palette[i].r);
    assets.palette[3 * i + 1] = SixBit(indexed.palette[i].g);
    assets.palette[3 * i + 2] = SixBit(indexed.palette[i].b);
  }
  assets.picture = indexed.picture;
  return assets;
}

std::vector<uint8_t> EncodeDataFile(const Assets& assets) {
  // The copies below trust these sizes, and a longer logo would push the palette and the picture
  // out of place. This is a caller's mistake, not bad input, hence no PackError.
  if (assets.logo.size() != LogoBytes || assets.picture.size() != FrameBytes) {
    throw std::invalid_argument("EncodeDataFile: the logo or the picture has the wrong size");
  }
  // The zeros fill the gap between the end of the header text and AssetOffset.
  std::vector<uint8_t> bytes(DataFileBytes, 0);
  std::copy_n(HeaderText, sizeof HeaderText - 1, bytes.begin());
  // Logo, palette and picture follow each other without gaps, each copy starting where the last
  // ended. DecodeDataFile reads them in the same order, so the two must change together.
  auto at = std::copy(assets.logo.begin(), assets.logo.end(), bytes.begin() + AssetOffset);
  at = std::copy(assets.palette.begin(), assets.palette.end(), at);
  std::copy(assets.picture.begin(), assets.picture.end(), at);
  return bytes;
}

// Takes the pictures out of the block and ignores what follows it, so a file with trailers is
// accepted. The length is checked first, as the iterators below are not.
Assets DecodeDataFile(const std::vector<uint8_t>& bytes, const std::string& path) {
  if (bytes.size() < DataFileBytes) {
    throw PackError(path + ": too short for the pictures (" + std::to_string(bytes.size()) +
                    " bytes; the data file has " + std::to_string(DataFileBytes) + ")");
  }
  Assets assets;
  auto at = bytes.begin() + AssetOffset;
  assets.logo.assign(at, at + LogoBytes);
  at += LogoBytes;
  std::copy_n(at, PaletteBytes, assets.palette.begin());
  at += PaletteBytes;
  assets.picture.assign(at, at + FrameBytes);
  return assets;
}

namespace {

// Widens the DAC levels for PNG, which takes 8 bits a component.
platform::Rgb8Palette EightBitPalette(const Assets& assets) {
  platform::Rgb8Palette palette;
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = EightBit(assets.palette[i]);
  return palette;
}

// Turns the encoder's PngError into a PackError, the type the command line reports.
std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& indices,
                               const Assets& assets, bool transparentZero) {
  try {
    return platform::EncodePalettedPng(width, height, indices.data(), EightBitPalette(assets),
                                       {.transparentZero = transparentZero});
  } catch (const platform::PngError& error) {
    throw PackError(error.what());
  }
}

}  // namespace

// Undoes the column order of BuildAssets to get rows for the PNG, and marks index 0 transparent,
// so that packing the file again finds the same pixels transparent.
std::vector<uint8_t> EncodeLogoPng(const Assets& assets) {
  std::vector<uint8_t> rows(LogoBytes);
  for (uint32_t x = 0; x < LogoSize; ++x) {
    for (uint32_t y = 0; y < LogoSize; ++y) rows[y * LogoSize + x] = assets.logo[x * LogoSize + y];
  }
  return EncodePng(LogoSize, LogoSize, rows, assets, true);
}

std::vector<uint8_t> EncodePicturePng(const Assets& assets) {
  // Index 0 stays an ordinary colour here; the background has no transparent pixels.
  return EncodePng(ScreenWidth, ScreenHeight, assets.picture, assets, false);
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  try {
    platform::WriteOutputFile(path, bytes.data(), bytes.size(), true);
  } catch (const platform::OutputError& error) {
    FailWriting(error);
  }
}

namespace {

// The first `limit` bytes of a regular file (fewer if it is shorter), never more, and the file's
// size. Opened without waiting: a FIFO opens at once and is refused like every file that is not
// regular (a device like /dev/zero would never end, a FIFO could wait for ever).
std::vector<uint8_t> ReadRegularFile(const std::string& path, size_t limit, uintmax_t& fileBytes) {
  // O_NONBLOCK is what makes a FIFO without a writer open at once instead of waiting.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailWithErrno(path, "cannot open", errno);
  // Closes the descriptor on every way out, the exceptions below included.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } const closer{fd};
  struct stat info {};
  // Asks the open descriptor and not the path, so the file examined is the one that is read even
  // if the name changes hands in between.
  if (fstat(fd, &info) != 0) FailWithErrno(path, "cannot read", errno);
  if (!S_ISREG(info.st_mode)) throw PackError(path + ": not a regular file");
  fileBytes = static_cast<uintmax_t>(info.st_size);
  std::vector<uint8_t> bytes(limit);
  size_t done = 0;
  // read may return less than it was asked for, so the loop goes on until the limit or the end of
  // the file. A signal that interrupts it is no error.
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) FailWithErrno(path, "cannot read", errno);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  // The buffer was made for the full limit and is cut down to what the file really held.
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::vector<uint8_t> ReadTuneFile(const std::string& path) {
  uintmax_t fileBytes = 0;
  std::vector<uint8_t> bytes = ReadRegularFile(path, TuneModuleMaxBytes, fileBytes);
  // The file's size decides, not the bytes read: a module one byte too long still gives exactly
  // TuneModuleMaxBytes bytes and would look complete.
  if (fileBytes > TuneModuleMaxBytes) {
    throw PackError(path + ": too long for an HSC-Tracker module: " + std::to_string(fileBytes) +
                    " bytes, where it has " + std::to_string(TuneModuleMaxBytes) + " at the most");
  }
  return bytes;
}

std::vector<uint8_t> ReadDataFile(const std::string& path) {
  // Only the block and the largest tune trailer: what follows is never looked at.
  uintmax_t fileBytes = 0;
  std::vector<uint8_t> bytes = ReadRegularFile(path, DataFileReadBytes, fileBytes);
  // A Windows intro carries its data at its end, the original's layout when read as the intro.
  if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z' &&
      fileBytes <= WindowsProgramMaxBytes) {
    // The carried data lies at the program's end, beyond what the first read covers, so the whole
    // file is read again. The limit is passed by value and so is not disturbed when fileBytes is
    // set anew.
    auto carried = platform::CarriedDataFile(ReadRegularFile(path, fileBytes, fileBytes));
    if (carried) {
      // Cut to the length a plain data file is read to, so that both kinds reach the caller under
      // the same limit.
      if (carried->size() > DataFileReadBytes) carried->resize(DataFileReadBytes);
      return std::move(*carried);
    }
  }
  // A program that carries no data comes through here as well and is left to DecodeDataFile to
  // judge.
  return bytes;
}

// Reads the whole program, since AppendOverlay needs a full copy. The size and the first two
// bytes, "MZ", are all that is checked here.
std::vector<uint8_t> ReadWindowsProgram(const std::string& path) {
  uintmax_t fileBytes = 0;
  std::vector<uint8_t> bytes = ReadRegularFile(path, WindowsProgramMaxBytes, fileBytes);
  if (fileBytes > WindowsProgramMaxBytes) {
    throw PackError(path + ": too long for the Windows intro (" + std::to_string(fileBytes) +
                    " bytes)");
  }
  if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z') {
    throw PackError(path + ": not a Windows program");
  }
  return bytes;
}

namespace {

// The most a credits.txt holds: its comment and two lines of 79 characters of up to 3 bytes.
constexpr size_t CreditsFileMaxBytes = 4096;

// What the command line asks for. An empty string means the option was not given, and Pack tests
// for that.
struct PackInputs {
  std::string logo, picture, music, creditsFile, output;
  std::string player;              // --windows: the Windows intro to copy
  std::optional<Credits> credits;  // from --credits, checked
};

int Pack(const PackInputs& given, std::ostream& out) {
  const std::string &logoPath = given.logo, &picturePath = given.picture, &musicPath = given.music,
                    &output = given.output;
  // Every input is registered before the output is opened, as OpenOutput can only refuse a clash
  // with files listed here.
  platform::RunInputs inputs;
  inputs.Add("the logo", logoPath);
  inputs.Add("the background picture", picturePath);
  if (!musicPath.empty()) inputs.Add("the tune", musicPath);
  if (!given.creditsFile.empty()) inputs.Add("the credits", given.creditsFile);
  if (!given.player.empty()) inputs.Add("the Windows intro", given.player);
  const std::unique_ptr<platform::OutputFile> file = OpenOutput(output, inputs);
  // Before anything is written: a wrong player leaves the output as it was.
  const std::vector<uint8_t> player =
      given.player.empty() ? std::vector<uint8_t>() : ReadWindowsProgram(given.player);
  // Either source may fill this; RunPackCommand has already refused the two together.
  std::optional<Credits> credits = given.credits;
  if (!given.creditsFile.empty()) {
    uintmax_t fileBytes = 0;
    const std::vector<uint8_t> text =
        ReadRegularFile(given.creditsFile, CreditsFileMaxBytes, fileBytes);
    // Checked before parsing, because a text cut off at the limit could still parse as two lines.
    if (fileBytes > CreditsFileMaxBytes) {
      throw PackError(given.creditsFile + ": too long for the credits' two lines");
    }
    credits = ParseCreditsFile({reinterpret_cast<const char*>(text.data()), text.size()},
                               given.creditsFile);
  }
  std::vector<uint8_t> tune;
  if (!musicPath.empty()) {
    tune = ReadTuneFile(musicPath);
    // As the player will read it, before anything is written.
    if (const std::string problem = platform::CheckHscModule(tune); !problem.empty()) {
      throw PackError(musicPath + ": " + problem);
    }
  }
  // Quantise and BuildAssets work with these fixed sizes and do not look at the pictures' own, so
  // ReadPng is given them to go by.
  const RequiredSize logoSize{LogoSize, LogoSize, "the logo"};
  const RequiredSize pictureSize{ScreenWidth, ScreenHeight, "the background picture"};
  const Picture logo = ReadPng(logoPath, &logoSize);
  const Picture picture = ReadPng(picturePath, &pictureSize);
  PaletteSource source;
  const Assets assets = BuildAssets(logo, picture, &source);
  std::vector<uint8_t> dataFile = EncodeDataFile(assets);
  // The trailers follow the picture block directly, the tune first and the credits after it.
  if (!tune.empty()) {
    const std::vector<uint8_t> trailer = EncodeTuneTrailer(tune);
    dataFile.insert(dataFile.end(), trailer.begin(), trailer.end());
  }
  if (credits) {
    const std::vector<uint8_t> trailer = EncodeCreditsTrailer(*credits);
    dataFile.insert(dataFile.end(), trailer.begin(), trailer.end());
  }
  // The single write comes last, when the inputs have been read, checked and encoded. With a
  // player the data goes behind the program as an overlay.
  Commit(*file, given.player.empty() ? dataFile : platform::AppendOverlay(player, dataFile));
  const char* how = source == PaletteSource::Shared  ? "their shared palette"
                    : source == PaletteSource::Exact ? "the colours they use"
                                                     : "a palette quantised to 255 colours";
  out << output << ": logo and background picture packed with " << how
      << (tune.empty() ? "" : ", and the tune " + musicPath) << (credits ? ", and the credits" : "")
      << (given.player.empty() ? "" : ", into the Windows intro " + given.player) << "\n";
  return 0;
}

// Writes the pictures, and the tune and the credits only when the intro would use them; a
// music.hsc or credits.txt already in the folder is removed otherwise, so that the folder never
// holds parts of two data files.
int Unpack(const std::string& dataFile, const std::string& directory, std::ostream& out) {
  const std::vector<uint8_t> bytes = ReadDataFile(dataFile);
  const Assets assets = DecodeDataFile(bytes, dataFile);
  // subspan does not check its offset, so this has to stay behind DecodeDataFile, which has
  // refused a file too short for the pictures.
  const std::span<const uint8_t> trailers = std::span(bytes).subspan(TrailersOffset);
  const auto tune = FindTrailerTune(trailers);
  // Empty both without a tune and with a playable one; text here means there is a tune but it is
  // left out, which the message near the end reports.
  const std::string tuneProblem = tune ? platform::CheckHscModule(*tune) : "";
  const auto credits = FindTrailerCredits(trailers);
  const auto in = [&](const char* name) {
    return (std::filesystem::path(directory) / name).string();
  };
  // A file that the data file may or may not supply. With bytes it is written; without them a
  // stale one is removed, and otherwise nothing is done.
  struct Extra {
    std::string path;
    std::optional<std::vector<uint8_t>> bytes;  // nothing: the data file has none to give
    bool stale = false;                         // one already there goes
  };
  std::vector<Extra> extras;
  // The order is fixed: the tune is extras[0] and the credits are extras[1], and the removal
  // message tells them apart by that.
  extras.push_back({in("music.hsc"), {}});
  if (tune && tuneProblem.empty()) extras.back().bytes.emplace(tune->begin(), tune->end());
  extras.push_back({in("credits.txt"), {}});
  if (credits) {
    const std::string text = EncodeCreditsFile(*credits);
    extras.back().bytes.emplace(text.begin(), text.end());
  }
  const std::string logoPath = in("logo.png"), picturePath = in("background.png");
  platform::RunInputs inputs;
  inputs.Add("the data file", dataFile);
  // Both extras are checked even if they would only be removed, so a data file that is itself
  // DIR/music.hsc is not deleted. This comes before the folder is made, so a refused run creates
  // nothing.
  for (const std::string& path : {logoPath, picturePath, extras[0].path, extras[1].path}) {
    if (const std::string clash = inputs.Clash(path); !clash.empty()) {
      throw PackError(path + " " + clash);
    }
  }
  std::error_code error;
  // The error code is kept for the message only. Whether a folder is there afterwards decides, so
  // one that already existed is fine.
  std::filesystem::create_directories(directory, error);
  if (!std::filesystem::is_directory(directory)) {
    throw PackError(directory + ": cannot make the folder" +
                    (error ? ": " + error.message() : ": a file of that name is in the way"));
  }
  // A stale file is checked as an output too: it goes only where it could be written.
  for (Extra& extra : extras) {
    struct stat stale {};
    // lstat looks at a symbolic link itself, so a dangling one is found too. A folder or a device
    // of that name is left alone.
    extra.stale = !extra.bytes && lstat(extra.path.c_str(), &stale) == 0 &&
                  (S_ISREG(stale.st_mode) || S_ISLNK(stale.st_mode));
    if (!extra.stale) continue;
    if (const std::string why = platform::WhyNotWritable(extra.path); !why.empty()) {
      throw PackError(extra.path + ": cannot write: " + why);
    }
  }
  // All the outputs are opened before the first commit, so one that cannot be opened stops the run
  // while the old files are still in place.
  const auto logoFile = OpenOutput(logoPath, inputs);
  const auto pictureFile = OpenOutput(picturePath, inputs);
  std::vector<std::unique_ptr<platform::OutputFile>> extraFiles;
  for (const Extra& extra : extras) {
    // A null entry keeps extraFiles in step with extras, and the loop below skips it.
    extraFiles.push_back(extra.bytes ? OpenOutput(extra.path, inputs) : nullptr);
  }
  Commit(*logoFile, EncodeLogoPng(assets));
  Commit(*pictureFile, EncodePicturePng(assets));
  out << logoPath << ", " << picturePath;
  for (size_t i = 0; i < extras.size(); ++i) {
    if (!extraFiles[i]) continue;
    Commit(*extraFiles[i], *extras[i].bytes);
    out << ", " << extras[i].path;
  }
  out << ": unpacked from " << dataFile << "\n";
  if (!tuneProblem.empty()) {
    out << dataFile << ": its tune is left out, as the intro leaves it: " << tuneProblem << "\n";
  }
  // Old files go last, once the new ones are committed. unlink takes away a symbolic link and not
  // the file it points to.
  for (const Extra& extra : extras) {
    if (!extra.stale) continue;
    if (unlink(extra.path.c_str()) != 0) FailWithErrno(extra.path, "cannot remove", errno);
    out << extra.path << ": removed, as " << dataFile << " has "
        << (&extra == &extras[0] ? "no tune" : "no credits") << " to go with the pictures\n";
  }
  return 0;
}

}  // namespace

// Returns 0 on success and 2 after a message on err, for usage errors and failures alike. Usage
// errors are found before any file is touched.
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto usageError = [&](const std::string& problem) {
    err << UsageErrorText("kelvaro-pack", problem);
    return 2;
  };
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << Usage();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << VersionText("kelvaro-pack");
    return 0;
  }
  try {
    // Recognised as the first argument only; anywhere else it is reported as an unknown option,
    // unless another option takes it as its value.
    if (!args.empty() && args[0] == "--unpack") {
      if (args.size() != 3) return usageError("--unpack takes a data file and a directory");
      if (args[2].empty())
        return usageError("--unpack needs the name of the folder, not an empty one");
      return Unpack(args[1], args[2], out);
    }
    std::vector<std::string> inputs;
    PackInputs given;
    std::optional<std::array<std::string, 2>> lines, colours;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "-o") {
        if (i + 1 == args.size()) return usageError("-o needs the name of the output file");
        given.output = args[++i];
      } else if (args[i] == "--music") {
        if (i + 1 == args.size()) return usageError("--music needs the tune's file");
        given.music = args[++i];
      } else if (args[i] == "--credits" || args[i] == "--credits-colours") {
        // Counts the option itself and its two values. They are taken whatever they begin with, so
        // a credit line may start with a dash.
        if (args.size() - i < 3) {
          return usageError(args[i] + (args[i] == "--credits" ? " needs the two lines"
                                                              : " needs the two lines' colours"));
        }
        (args[i] == "--credits" ? lines : colours) = {args[i + 1], args[i + 2]};
        // Skips the two values; the loop's own step skips the option. For --credits at 2, i
        // becomes 4 and then 5.
        i += 2;
      } else if (args[i] == "--credits-file") {
        if (i + 1 == args.size()) return usageError("--credits-file needs the credits' file");
        given.creditsFile = args[++i];
      } else if (args[i] == "--windows") {
        if (i + 1 == args.size()) return usageError("--windows needs the Windows intro to copy");
        given.player = args[++i];
      } else if (args[i].size() > 1 && args[i][0] == '-') {
        // A lone "-" has size 1, does not come here and is taken as a file name.
        return usageError(UnknownOption(args[i]));
      } else {
        inputs.push_back(args[i]);
      }
    }
    // Checked after the loop, so options and pictures may come in any order.
    if (inputs.size() != 2) return usageError("give the logo and the background picture");
    if (given.output.empty()) return usageError("give the output file with -o");
    if (colours && !lines) return usageError("--credits-colours goes with --credits");
    if (lines && !given.creditsFile.empty()) {
      return usageError("give the credits with --credits or --credits-file, not both");
    }
    if (lines) {
      // Starts from the built-in credits, so that lines given without --credits-colours keep the
      // default colours while their text is replaced.
      Credits credits = BuiltInCredits();
      for (size_t n = 0; n < credits.size(); ++n) {
        const std::string which = "line " + std::to_string(n + 1) + " of --credits";
        credits[n].text = CreditTextFromUtf8((*lines)[n], which);
        if (colours) {
          credits[n].colour = ParseTextColour(
              (*colours)[n], "colour " + std::to_string(n + 1) + " of --credits-colours");
        }
      }
      given.credits = credits;
    }
    given.logo = inputs[0];
    given.picture = inputs[1];
    return Pack(given, out);
  } catch (const PackError& error) {
    err << "kelvaro-pack: " << error.what() << "\n";
    // Running out of memory gets the same exit code as the other failures, though it is no
    // PackError.
    return 2;
  } catch (const std::bad_alloc&) {
    err << "kelvaro-pack: out of memory\n";
    return 2;
  }
}

}  // namespace kelvaro::pack
