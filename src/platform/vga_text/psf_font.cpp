/*
 * Turns the bytes of a console font into a PsfFont and finds glyphs in it by code point.
 * ParsePsfFont tells the two formats apart by their magic and checks the sizes in the header
 * against the input before it copies the bitmaps. What follows the glyphs goes to the table reader
 * for that format, which counts glyphs by their end marks and records code points through Name. A
 * table that ends early is no error: the names read so far are kept.
 */
#include "platform/vga_text/psf_font.h"

#include <cstring>
#include <stdexcept>

namespace kelvaro::platform {

namespace {

constexpr uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr uint8_t Psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t Psf1Has512 = 0x01, Psf1HasTable = 0x02, Psf1HasSequences = 0x04;
constexpr uint32_t Psf2HasTable = 0x01;

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("not a usable PSF font: " + what);
}

// The caller makes sure that at + 3 is inside b. The top byte is widened before its shift, since
// 80h or more shifted by 24 does not fit an int.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// Keeps the first glyph named for each code point; sequences of several code points are for
// combining characters, which a text screen never holds.
void Name(PsfFont& font, char32_t codePoint, uint32_t glyph) {
  font.glyphs.emplace(codePoint, glyph);
}

void ReadPsf1Table(std::span<const uint8_t> table, PsfFont& font, bool sequences) {
  uint32_t glyph = 0;
  bool inSequence = false;
  // Stopping at glyphCount keeps every recorded glyph number inside the bitmaps, even if the table
  // has too many end marks.
  for (size_t at = 0; at + 1 < table.size() && glyph < font.glyphCount; at += 2) {
    const uint16_t value = static_cast<uint16_t>(table[at] | table[at + 1] << 8);
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (value == 0xFFFE && sequences) {
      inSequence = true;
    } else if (!inSequence) {
      Name(font, value, glyph);
    }
  }
}

// One UTF-8 code point at `at`, which moves past it; 0xFFFFFFFF for a malformed one.
char32_t NextUtf8(std::span<const uint8_t> text, size_t& at) {
  const uint8_t lead = text[at++];
  int more = lead < 0x80         ? 0
             : (lead >> 5) == 6  ? 1
             : (lead >> 4) == 14 ? 2
             : (lead >> 3) == 30 ? 3
                                 : -1;
  if (more < 0) return 0xFFFFFFFF;
  // The mask keeps the lead byte's payload: for E2 94 80, more is 2 and the mask 0Fh, so value
  // goes from 2h to 94h to 2500h.
  char32_t value = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0; --more) {
    // The byte that does not fit is left unread, so an FFh or FEh mark there is still seen by
    // ReadPsf2Table.
    if (at >= text.size() || (text[at] & 0xC0) != 0x80) return 0xFFFFFFFF;
    value = value << 6 | (text[at++] & 0x3F);
  }
  return value;
}

void ReadPsf2Table(std::span<const uint8_t> table, PsfFont& font) {
  uint32_t glyph = 0;
  bool inSequence = false;
  size_t at = 0;
  while (at < table.size() && glyph < font.glyphCount) {
    if (table[at] == 0xFF) {
      ++glyph;
      inSequence = false;
      ++at;
    } else if (table[at] == 0xFE) {
      inSequence = true;
      ++at;
    } else {
      const char32_t codePoint = NextUtf8(table, at);
      if (!inSequence && codePoint != 0xFFFFFFFF) Name(font, codePoint, glyph);
    }
  }
}

}  // namespace

std::optional<uint32_t> PsfFont::GlyphFor(char32_t codePoint) const {
  // Without names the code point is itself the glyph number.
  if (glyphs.empty()) {
    if (codePoint < glyphCount) return static_cast<uint32_t>(codePoint);
    return std::nullopt;
  }
  const auto found = glyphs.find(codePoint);
  if (found == glyphs.end()) return std::nullopt;
  return found->second;
}

PsfFont ParsePsfFont(std::span<const uint8_t> input) {
  if (input.size() >= 2 && input[0] == 0x1F && input[1] == 0x8B) {
    Fail("it is gzipped; LoadPsfFont unpacks it");
  }
  PsfFont font;
  size_t glyphsAt = 0;
  if (input.size() >= 4 && std::memcmp(input.data(), Psf1Magic, 2) == 0) {
    const uint8_t mode = input[2];
    font.width = 8;
    font.height = input[3];
    font.glyphCount = mode & Psf1Has512 ? 512 : 256;
    glyphsAt = 4;
    if (font.height == 0) Fail("its glyphs have no rows");
    // For 256 glyphs of 16 rows the table starts at 4 + 256 * 16 = 4100.
    const size_t tableAt = glyphsAt + size_t{font.glyphCount} * font.height;
    if (input.size() < tableAt) Fail("it ends inside its glyphs");
    font.bitmaps.assign(input.begin() + glyphsAt, input.begin() + tableAt);
    if (mode & Psf1HasTable) ReadPsf1Table(input.subspan(tableAt), font, mode & Psf1HasSequences);
    return font;
  }
  if (input.size() >= 32 && std::memcmp(input.data(), Psf2Magic, 4) == 0) {
    const uint32_t headerBytes = Le32(input, 8), flags = Le32(input, 12);
    font.glyphCount = Le32(input, 16);
    const uint32_t glyphBytes = Le32(input, 20);
    font.height = static_cast<int>(Le32(input, 24));
    font.width = static_cast<int>(Le32(input, 28));
    // Sizes of 2^31 and up turn negative in the casts and are refused here. The limits are tested
    // before the product, which therefore stays at or below 8 * 64 = 512.
    if (font.width <= 0 || font.height <= 0 || font.width > 64 || font.height > 64 ||
        glyphBytes != static_cast<uint32_t>(font.RowBytes() * font.height)) {
      Fail("its glyph size does not add up");
    }
    if (font.glyphCount == 0 || font.glyphCount > 65536) Fail("it has no sensible glyph count");
    const size_t tableAt = size_t{headerBytes} + size_t{font.glyphCount} * glyphBytes;
    // The glyphs start where the header says it ends, which may be past 32 but not inside the
    // fields just read.
    if (headerBytes < 32 || input.size() < tableAt) Fail("it ends inside its glyphs");
    font.bitmaps.assign(input.begin() + headerBytes, input.begin() + tableAt);
    if (flags & Psf2HasTable) ReadPsf2Table(input.subspan(tableAt), font);
    return font;
  }
  Fail("neither the PSF1 nor the PSF2 magic is at its start");
}

}  // namespace kelvaro::platform
