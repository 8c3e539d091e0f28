// The VGA text raster: console fonts read in both PSF versions, the CP437 codes mapped through
// the font's Unicode table, the ninth column, and the cells drawn in their attribute's colours.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vga_text/font_file.h"
#include "platform/vga_text/psf_font.h"
#include "platform/vga_text/text_raster.h"
#include "support/scratch.h"

namespace {

using kelvaro::platform::PsfFont;
using kelvaro::platform::VgaCharacterSet;

std::vector<uint8_t> Gzip(const std::vector<uint8_t>& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Glyph g of a fixture font has every row equal to g, so a glyph shows which one was taken.
std::vector<uint8_t> Psf1(uint8_t mode, int glyphs, const std::vector<uint16_t>& table) {
  std::vector<uint8_t> font = {0x36, 0x04, mode, 16};
  for (int g = 0; g < glyphs; ++g) font.insert(font.end(), 16, static_cast<uint8_t>(g));
  for (uint16_t value : table) {
    font.push_back(value & 0xFF);
    font.push_back(value >> 8);
  }
  return font;
}

void Le32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Psf2(uint32_t width, uint32_t height, uint32_t glyphs, bool table,
                          const std::string& utf8Table) {
  std::vector<uint8_t> font = {0x72, 0xB5, 0x4A, 0x86};
  const uint32_t rowBytes = (width + 7) / 8;
  for (uint32_t v : {0u, 32u, table ? 1u : 0u, glyphs, rowBytes * height, height, width}) {
    Le32(font, v);
  }
  for (uint32_t g = 0; g < glyphs; ++g) {
    font.insert(font.end(), rowBytes * height, static_cast<uint8_t>(g));
  }
  font.insert(font.end(), utf8Table.begin(), utf8Table.end());
  return font;
}

// The font as LoadPsfFont reads it from a file of these bytes.
PsfFont LoadFrom(const std::vector<uint8_t>& bytes) {
  kelvaro::testing_support::TempDir dir;
  kelvaro::testing_support::WriteBytes(dir / "font.psf", bytes);
  return kelvaro::platform::LoadPsfFont(dir / "font.psf");
}

TEST(PsfFont, ReadsTheUnicodeTablesOfBothVersions) {
  // PSF1: glyph 0 is 'A' and also U+0391; glyph 1 a sequence only; glyph 2 'B' after a sequence.
  const std::vector<uint8_t> v1 =
      Psf1(0x06, 256,
           {0x41, 0x391, 0xFFFF, 0xFFFE, 0x43, 0x301, 0xFFFF, 0x42, 0xFFFE, 0x44, 0x300, 0xFFFF});
  // PSF2: glyph 0 'A' and U+2500 in UTF-8, glyph 1 a sequence only, glyph 2 U+1F600.
  const std::vector<uint8_t> v2 = Psf2(8, 16, 3, true,
                                       "A\xE2\x94\x80\xFF"
                                       "\xFE"
                                       "C\xCC\x81\xFF"
                                       "\xF0\x9F\x98\x80\xFF");
  const std::pair<const char*, PsfFont> read[] = {
      {"PSF1", kelvaro::platform::ParsePsfFont(v1)},
      {"PSF1 from a file", LoadFrom(v1)},
      {"PSF1 from a gzipped file", LoadFrom(Gzip(v1))},
      {"PSF2", kelvaro::platform::ParsePsfFont(v2)},
      {"PSF2 from a file", LoadFrom(v2)},
      {"PSF2 from a gzipped file", LoadFrom(Gzip(v2))},
  };
  for (const auto& [what, font] : read) {
    EXPECT_EQ(font.width, 8) << what;
    EXPECT_EQ(font.height, 16) << what;
    EXPECT_EQ(font.GlyphFor(U'A'), 0u) << what;
    EXPECT_EQ(font.GlyphFor(U'C'), std::nullopt) << what << ": a sequence names no character";
    EXPECT_TRUE(font.Lit(2, 6, 15)) << what << ": glyph 2's rows are 00000010";
    EXPECT_FALSE(font.Lit(2, 7, 15)) << what;
  }
  EXPECT_EQ(kelvaro::platform::ParsePsfFont(v1).GlyphFor(0x391), 0u);
  EXPECT_EQ(kelvaro::platform::ParsePsfFont(v1).GlyphFor(U'B'), 2u);
  EXPECT_EQ(kelvaro::platform::ParsePsfFont(v2).GlyphFor(0x2500), 0u);
  EXPECT_EQ(kelvaro::platform::ParsePsfFont(v2).GlyphFor(0x1F600), 2u);
}

TEST(PsfFont, WithoutATableGlyphsStandForTheirOwnNumbers) {
  const PsfFont font = kelvaro::platform::ParsePsfFont(Psf1(0x01, 512, {}));
  EXPECT_EQ(font.glyphCount, 512u);
  EXPECT_EQ(font.GlyphFor(0x1FF), 0x1FFu);
  EXPECT_EQ(font.GlyphFor(0x200), std::nullopt);
}

TEST(PsfFont, RefusesWhatIsNoFont) {
  std::vector<uint8_t> cutGzip = Gzip(Psf1(0x02, 256, {0xFFFF}));
  cutGzip.resize(cutGzip.size() / 2);
  std::vector<uint8_t> wrongSize = Psf2(8, 16, 2, false, "");
  wrongSize[20] = 17;  // glyph bytes that a glyph of 8x16 does not have
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"no bytes", {}, "magic"},
      {"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0}, "magic"},
      {"PSF1 cut inside its glyphs",
       [] {
         auto f = Psf1(0x00, 256, {});
         f.pop_back();
         return f;
       }(),
       "ends inside its glyphs"},
      {"PSF2 cut inside its glyphs",
       [] {
         auto f = Psf2(8, 16, 4, false, "");
         f.resize(f.size() - 16);
         return f;
       }(),
       "ends inside its glyphs"},
      {"PSF2 whose glyph size does not fit its width and height", wrongSize, "does not add up"},
      {"a gzip stream cut in half", cutGzip, "gzip"},
  };
  // Each from a file, where a gzipped one is unpacked first.
  for (const auto& c : cases) {
    try {
      LoadFrom(c.bytes);
      ADD_FAILURE() << c.what << " was taken";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
  EXPECT_THROW(kelvaro::platform::LoadPsfFont("/nonexistent/font.psf.gz"), std::runtime_error);
  try {
    kelvaro::platform::ParsePsfFont(Gzip(Psf1(0x00, 256, {})));
    ADD_FAILURE() << "gzipped bytes were parsed";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("gzipped"), std::string::npos) << error.what();
  }
  EXPECT_THROW(VgaCharacterSet(kelvaro::platform::ParsePsfFont(Psf2(8, 8, 256, false, ""))),
               std::runtime_error);
}

// Rows of a few glyphs of the IBM VGA font, which console-setup's VGA fonts carry.
struct KnownGlyph {
  uint8_t code;
  std::array<uint8_t, 16> rows;
  bool ninthColumnRepeats;
};
const KnownGlyph Known[] = {
    {'A', {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}, false},
    {'T', {0, 0, 0x7E, 0x7E, 0x5A, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x3C, 0, 0, 0, 0}, false},
    {0xC4, {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, true},  // box drawing ─
    {0xDB,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF},
     true},  // full block, the last line-drawing code
    {0xB3,
     {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
      0x18},
     false},  // │, below C0h: its ninth column stays blank
    {0xB0,
     {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11,
      0x44},
     false},  // light shade ░
    // ☺ is not in Lat15-VGA16: the font's replacement character, a diamond, stands in.
    {0x01, {0, 0, 0, 0, 0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0, 0, 0, 0, 0}, false},
};

TEST(VgaCharacterSet, ShowsTheConsoleFontsGlyphsForCp437Codes) {
  const VgaCharacterSet& characters = kelvaro::platform::SystemCharacterSet();
  for (const KnownGlyph& glyph : Known) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(characters.Lit(glyph.code, x, y), ((glyph.rows[y] >> (7 - x)) & 1) != 0)
            << "code " << int{glyph.code} << " at " << x << "," << y;
      }
      EXPECT_EQ(characters.Lit(glyph.code, 8, y), glyph.ninthColumnRepeats && (glyph.rows[y] & 1))
          << "ninth column of code " << int{glyph.code} << " row " << y;
    }
  }
}

TEST(TextRaster, DrawsEachCellInItsColoursWithTheNinthColumn) {
  kelvaro::platform::TextMemory memory{};
  for (size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = ' ';
    memory[i + 1] = 0x07;
  }
  auto put = [&](int column, int row, uint8_t code, uint8_t attribute) {
    memory[(row * 80 + column) * 2] = code;
    memory[(row * 80 + column) * 2 + 1] = attribute;
  };
  put(3, 2, 'A', 0x1E);     // yellow on blue
  put(79, 24, 0xC4, 0x9F);  // white on the bright blue that bit 7 gives, in the last cell
  std::vector<uint8_t> indices(720 * 400, 0xEE);
  kelvaro::platform::DrawTextMemory(kelvaro::platform::SystemCharacterSet(), memory,
                                    indices.data());
  auto at = [&](int x, int y) { return indices[y * 720 + x]; };

  // 'A', row 7 (FEh): seven lit pixels, then its blank eighth and ninth columns.
  for (int x = 0; x < 9; ++x) EXPECT_EQ(at(27 + x, 32 + 7), x < 7 ? 14 : 1) << x;
  EXPECT_EQ(at(27 + 3, 32 + 2), 14);  // the apex, 10h
  EXPECT_EQ(at(27 + 3, 32 + 1), 1);
  // ─ in the last cell reaches its ninth column, the screen's last pixel column.
  for (int x = 711; x < 720; ++x) EXPECT_EQ(at(x, 384 + 7), 15) << x;
  EXPECT_EQ(at(719, 384 + 6), 9);
  // Blank cells elsewhere, and nothing left undrawn.
  EXPECT_EQ(at(0, 0), 0);
  size_t undrawn = 0;
  for (uint8_t index : indices) undrawn += index > 15;
  EXPECT_EQ(undrawn, 0u);
  EXPECT_EQ(kelvaro::platform::TextModeColours[14], (std::array<uint8_t, 3>{255, 255, 85}));
}

}  // namespace
