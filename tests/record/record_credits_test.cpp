// The recorder plays a data file's own credits: its last text screen, in the PNG frame and in
// --text (in UTF-8), shows the lines on rows 2 and 3 in their colours; a damaged trailer shows the
// built-in ones.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "credits/credits_trailer.h"
#include "pc/code_page_437.h"
#include "platform/vga_text/font_file.h"
#include "platform/vga_text/text_raster.h"
#include "record_fixture.h"
#include "support/png_rgb.h"

namespace kelvaro {
namespace {

using record_testing::RecordIn;
using record_testing::ScratchDir;
using testing_support::ReadPngRgb;

TEST(RecordCredits, TheLastTextScreenShowsTheDataFilesLinesInTheirColours) {
  // The lines are held in code page 437, one byte per character: \x84 is ä and \x9C is £. The
  // space after \x84 also ends the hex escape. The number beside each line is its index into the
  // text mode's colours.
  const Credits own = {{{"\x84 Sysop: Somebody \x9C", 14}, {"Node 2: 555-0100", 12}}};
  std::vector<uint8_t> damaged = EncodeCreditsTrailer(own);
  // One flipped bit keeps the trailer's length, so the reader has to notice the changed content
  // and fall back.
  damaged[16 + 5] ^= 1;
  const struct {
    const char* what;
    std::vector<uint8_t> trailer;
    Credits shown;
    std::array<std::string, 2> text;  // in --text, trimmed
  } cases[] = {
      {"the data file's own",
       EncodeCreditsTrailer(own),
       own,
       {"ä Sysop: Somebody £", "Node 2: 555-0100"}},
      {"a damaged trailer: the built-in lines",
       damaged,
       BuiltInCredits(),
       {"This intro was made for the Brannoch BBS.", "Code by: Tovemark."}},
  };
  const platform::PsfFont font = platform::LoadPsfFont(platform::VgaFontPath);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::vector<uint8_t> file = dir.DataFile();
    // The trailer goes after the last byte of the data file, and the result replaces the
    // kelvaro.exe that ScratchDir wrote.
    file.insert(file.end(), c.trailer.begin(), c.trailer.end());
    testing_support::WriteBytes(dir / "kelvaro.exe", file);
    const record::RecordResult result =
        RecordIn(dir, {"--escape-at", "pre", "--png", "png", "--text", "t.txt"});
    ASSERT_EQ(result.status, 0);

    const std::vector<uint8_t> bytes = testing_support::ReadBytes(dir / "t.txt");
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    ASSERT_GE(rows.size(), 4u);
    // Screen rows count from 1 but the vector from 0, so row 2 is rows[1].
    for (int n = 0; n < 2; ++n) {
      EXPECT_EQ(rows[1 + n], c.text[n]) << "row " << 2 + n << ", in UTF-8";
    }

    char last[64];
    // Frame files count from 0: with 120 timeline frames the last is frame-000119.png.
    std::snprintf(last, sizeof last, "png/frame-%06d.png",
                  static_cast<int>(result.timelineFrames - 1));
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = ReadPngRgb(dir / last, &width, &height);
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 400);
    for (int n = 0; n < 2; ++n) {
      const int row = 2 + n;
      const std::string& line = c.shown[n].text;
      size_t lit = 0, wrong = 0;
      for (size_t column = 0; column < line.size(); ++column) {
        // Without the cast, a signed char would turn \x84 into a negative number instead of 132.
        const auto glyph = font.GlyphFor(pc::Cp437ToUnicode(static_cast<uint8_t>(line[column])));
        ASSERT_TRUE(glyph) << "the font has '" << line[column] << "'";
        for (int y = 0; y < 16; ++y) {
          for (int x = 0; x < 9; ++x) {
            // A cell is 9 pixels wide but its glyph 8, so the ninth column must be background;
            // testing x first keeps Lit within the glyph.
            const bool on = x < 8 && font.Lit(*glyph, x, y);
            const auto& colour = platform::TextModeColours[on ? c.shown[n].colour : 0];
            // Row 2, column 1, top left pixel: (1 * 16 + 0) * 720 + 9 = 11529, whose red byte is
            // at 34587.
            const size_t at = ((row - 1) * 16 + y) * 720 + column * 9 + x;
            lit += on;
            for (int k = 0; k < 3; ++k) wrong += rgb[at * 3 + k] != colour[k];
          }
        }
      }
      // The count comes from the font, not the picture: it shows that the colour comparison
      // covered real strokes, over 190 pixels for the 19-character line.
      EXPECT_GT(lit, line.size() * 10) << "row " << row << " has its glyphs";
      EXPECT_EQ(wrong, 0u) << "row " << row << " in colour " << int(c.shown[n].colour);
    }
  }
}

}  // namespace
}  // namespace kelvaro
