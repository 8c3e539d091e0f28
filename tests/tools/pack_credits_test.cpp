// kelvaro-pack --credits: the two lines from UTF-8 into code page 437 in the data file, back out
// as a credits.txt that packs into the same file, and every line or colour the intro could not
// show refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "credits/credits_trailer.h"
#include "music/music.h"
#include "music/tune_trailer.h"
#include "pack_fixture.h"

namespace kelvaro {
namespace {

using namespace pack_testing;

// Gives the credits found behind the fixed part of a data file, or nothing. The size check has to
// come first, because subspan with an offset past the end is undefined; a file that ends exactly
// at the offset gives an empty span.
std::optional<Credits> CreditsIn(const std::string& dataFile) {
  const std::vector<uint8_t> bytes = ReadBytes(dataFile);
  if (bytes.size() < TrailersOffset) return std::nullopt;
  return FindTrailerCredits(std::span(bytes).subspan(TrailersOffset));
}

// Repeats a string rather than a char, since a character such as é takes two bytes in UTF-8.
std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// With puts the two pictures in front of the options and the output file behind them. It works on
// its own copy of the list, so the case tables stay as they are.
struct Fixture : BlankInputs {
  std::vector<std::string> With(std::vector<std::string> options) const {
    options.insert(options.begin(), {logo, picture});
    options.insert(options.end(), {"-o", out});
    return options;
  }
};

// Goes full circle: pack, compare the trailers byte for byte, unpack, and pack again from nothing
// but the unpacked files. The input mixes a colour name in capitals and small letters with a
// number, and ends a line in a space, to show that these survive or are brought to one form.
TEST(PackCredits, TheLinesGoInAfterTheTuneAndComeBackAsACreditsFileThatPacksTheSameFile) {
  Fixture f;
  const std::vector<uint8_t> module(MusicModule, MusicModule + MusicModuleBytes);
  WriteBytes(f.dir / "tune.hsc", module);
  const Outcome packed =
      Pack(f.With({"--music", f.dir / "tune.hsc", "--credits", "Ünïcorn BBS ░▒▓ ÷ π", "Sysop: Me ",
                   "--credits-colours", "Light-Cyan", "14"}));
  ASSERT_EQ(packed.status, 0) << packed.err;
  // The text in code page 437, one byte a character: Ü is 9A, ï is 8B, ÷ is F6 and π is E3. The c
  // after ï has to be written as \x63, because a hex escape takes in every hex digit that follows
  // and would swallow a plain c.
  const Credits expected = {
      {{"\x9A\x6E\x8B\x63orn BBS \xB0\xB1\xB2 \xF6 \xE3", 11}, {"Sysop: Me ", 14}}};
  // The order matters: the tune's trailer comes first and the credits follow it directly.
  std::vector<uint8_t> trailers = EncodeTuneTrailer(module);
  const std::vector<uint8_t> credits = EncodeCreditsTrailer(expected);
  trailers.insert(trailers.end(), credits.begin(), credits.end());
  const std::vector<uint8_t> file = ReadBytes(f.out);
  // Checked before the comparison, which would otherwise start past the end of a file that is too
  // short.
  ASSERT_EQ(file.size(), DataFileBytes + trailers.size());
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + DataFileBytes, file.end()), trailers);

  const Outcome unpacked = Pack({"--unpack", f.out, f.dir / "out"});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  const std::vector<uint8_t> text = ReadBytes(f.dir / "out/credits.txt");
  const std::string lines(text.begin(), text.end());
  // Colours come back as lower-case names, so 14 reads yellow, and the space at the end of the
  // second line is kept. The leading line feed makes sure that the first colour starts a line.
  EXPECT_NE(lines.find("\nlight-cyan: Ünïcorn BBS ░▒▓ ÷ π\nyellow: Sysop: Me \n"),
            std::string::npos)
      << lines;
  const Outcome again = Pack({f.dir / "out/logo.png", f.dir / "out/background.png", "--music",
                              f.dir / "out/music.hsc", "--credits-file", f.dir / "out/credits.txt",
                              "-o", f.dir / "again.exe"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadBytes(f.dir / "again.exe"), file) << "packed again, byte for byte";
}

TEST(PackCredits, WithoutColoursTheLinesTakeTheIntrosOwn) {
  Fixture f;
  ASSERT_EQ(Pack(f.With({"--credits", "one", "two"})).status, 0);
  EXPECT_EQ(CreditsIn(f.out), (Credits{{{"one", 1}, {"two", 2}}}));
}

// Lengths and columns count characters from 1, not bytes: 80 times é is 160 bytes but reported as
// 80 characters. Only text that is not UTF-8 is located by byte, as it has no characters to count;
// in "caf\xe9" the fault is at byte 4.
TEST(PackCredits, EachRefusedLineOrColourGetsOneMessageStatus2AndLeavesTheOldFile) {
  const std::string longest(79, 'x');
  const struct {
    const char* what;
    std::vector<std::string> options;
    // Compared as the beginning of the error output, so a case may give just the part that matters
    // to it.
    std::string message;  // after "kelvaro-pack: "; empty: packed
  } cases[] = {
      {"an empty line is a line", {"--credits", "", "two"}, ""},
      {"79 characters", {"--credits", longest, "two"}, ""},
      {"a colour by number and a colour by name", {"--credits-colours", "0", "WHITE"}, ""},
      {"80 characters",
       {"--credits", longest + "y", "two"},
       "line 1 of --credits has 80 characters, where a credit line has 79 at the most"},
      {"80 characters of two bytes each",
       {"--credits", "a", Repeated("é", 80)},
       "line 2 of --credits has 80 characters"},
      {"a tab",
       {"--credits", "a\tb", "two"},
       "line 1 of --credits has a control character (U+0009) in column 2"},
      {"a line feed",
       {"--credits", "one", "two\n"},
       "line 2 of --credits has a control character (U+000A) in column 4"},
      {"DEL", {"--credits", "\x7f", "two"}, "line 1 of --credits has a control character (U+007F)"},
      {"a C1 control character",
       {"--credits", "\xc2\x85", "two"},
       "line 1 of --credits has a control character (U+0085)"},
      {"the euro sign, which code page 437 lacks",
       {"--credits", "5 €", "two"},
       "line 1 of --credits has '€' (U+20AC) in column 3, which is not among the text screen's "
       "characters (code page 437)"},
      {"a smiley, which the console writes as a control code",
       {"--credits", "hi ☺", "two"},
       "line 1 of --credits has '☺' (U+263A) in column 4"},
      {"an emoji",
       {"--credits", "🙂", "two"},
       "line 1 of --credits has '🙂' (U+1F642) in column 1"},
      {"Latin-1 bytes, not UTF-8",
       {"--credits", "caf\xe9", "two"},
       "line 1 of --credits is not UTF-8 text (at byte 4)"},
      {"an overlong form of '/'",
       {"--credits", "\xc0\xaf", "two"},
       "line 1 of --credits is not UTF-8 text (at byte 1)"},
      {"colour 16",
       {"--credits-colours", "1", "16"},
       "colour 2 of --credits-colours: '16' is not a text colour: give 0-15 or one of black, blue"},
      {"colour -1", {"--credits-colours", "-1", "2"}, "colour 1 of --credits-colours: '-1'"},
      {"a colour without a name",
       {"--credits-colours", "pink", "2"},
       "colour 1 of --credits-colours: 'pink'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // Known contents in the output file, so that a refusal that still touched the file would show.
    WriteBytes(f.out, {'o', 'l', 'd'});
    std::vector<std::string> options = c.options;
    // Colours without lines are refused for that reason alone, so these cases get two good lines,
    // and the colour is all that can be wrong.
    if (options[0] == "--credits-colours") options.insert(options.begin(), {"--credits", "a", "b"});
    const Outcome outcome = Pack(f.With(options));
    if (c.message.empty()) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_TRUE(CreditsIn(f.out));
      continue;
    }
    EXPECT_EQ(outcome.status, 2);
    const std::string expected = "kelvaro-pack: " + c.message;
    EXPECT_EQ(outcome.err.substr(0, expected.size()), expected) << outcome.err;
    const size_t lines = std::count(outcome.err.begin(), outcome.err.end(), '\n');
    // A second line is allowed only when it is the hint that starts with "Try '".
    EXPECT_EQ(lines, outcome.err.find("Try '") == std::string::npos ? 1u : 2u) << "one message";
    EXPECT_EQ(ReadBytes(f.out), (std::vector<uint8_t>{'o', 'l', 'd'})) << "the old file";
  }
}

// The good case gives "one" in colour 1 and "two " in colour 12: the carriage return goes with the
// line end, but the space before it belongs to the text. Columns count within the text after the
// colour, so the tab in "red: t\two" is in column 2, although it is the seventh character of its
// line.
TEST(PackCredits, ACreditsFileThatIsNotTwoLinesIsRefused) {
  const struct {
    const char* what;
    std::string text;
    std::string message;  // after "kelvaro-pack: DIR/credits.txt"; empty: packed
  } cases[] = {
      {"two lines, a comment, blank lines and CRLF", "# mine\r\n\r\nblue: one\r\n12: two \r\n", ""},
      {"one line", "blue: one\n", ": 1 credit lines, where it takes two"},
      {"three lines", "blue: 1\nblue: 2\nblue: 3\n", ", line 3: more than the two credit lines"},
      {"no colon", "blue one\nblue: two\n", ", line 1: give the colour, a colon and the text"},
      {"colour 16", "16: one\nblue: two\n", ", line 1: '16' is not a text colour"},
      {"a tab in a line", "blue: one\nred: t\two\n",
       ", line 2 has a control character (U+0009) in column 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    WriteBytes(f.out, {'o', 'l', 'd'});
    WriteBytes(f.dir / "credits.txt", std::vector<uint8_t>(c.text.begin(), c.text.end()));
    const Outcome outcome = Pack(f.With({"--credits-file", f.dir / "credits.txt"}));
    if (c.message.empty()) {
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_EQ(CreditsIn(f.out), (Credits{{{"one", 1}, {"two ", 12}}}));
      continue;
    }
    EXPECT_EQ(outcome.status, 2);
    // Messages about the file begin with its path, which differs for each scratch folder and so is
    // added here, not in the table.
    const std::string expected = "kelvaro-pack: " + (f.dir / "credits.txt") + c.message;
    EXPECT_EQ(outcome.err.substr(0, expected.size()), expected) << outcome.err;
    EXPECT_EQ(ReadBytes(f.out), (std::vector<uint8_t>{'o', 'l', 'd'})) << "the old file";
  }
}

TEST(PackCredits, TheCreditsOptionsGoTogetherOneWay) {
  Fixture f;
  // The file exists, so a missing file cannot be the reason for the refusal when both ways are
  // given.
  WriteBytes(f.dir / "credits.txt", std::vector<uint8_t>{'b', ':', '\n', 'b', ':', '\n'});
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {"colours without lines",
       {"--credits-colours", "1", "2"},
       "kelvaro-pack: --credits-colours goes with --credits"},
      {"both the lines and a file",
       {"--credits", "a", "b", "--credits-file", f.dir / "credits.txt"},
       "kelvaro-pack: give the credits with --credits or --credits-file, not both"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Pack(f.With(c.options));
    EXPECT_EQ(outcome.status, 2) << c.what;
    // Only the first line is compared, which leaves room for a hint after it.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.message) << c.what;
  }
  // Written out in full because With would put -o right after "one", where the second line
  // belongs. Here the arguments really end after the first.
  const Outcome cut = Pack({f.logo, f.picture, "-o", f.out, "--credits", "one"});
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.err.substr(0, cut.err.find('\n')), "kelvaro-pack: --credits needs the two lines");
}

// What --unpack leaves: credits.txt only for credits the intro would show, and none left over
// from an earlier file.
TEST(PackCredits, UnpackWritesCreditsOnlyForCreditsTheIntroShows) {
  Fixture f;
  ASSERT_EQ(Pack(f.With({"--credits", "one", "two"})).status, 0);
  std::vector<uint8_t> damaged = ReadBytes(f.out);
  // Without a tune the credits trailer is the last thing in the file, so flipping one bit of the
  // last byte damages the credits and leaves the pictures whole.
  damaged.back() ^= 1;
  WriteBytes(f.dir / "damaged.exe", damaged);
  const std::string out = f.dir / "out";
  // Both files are unpacked into the same folder. The good one goes first, and its credits.txt
  // must be there, or the check for its removal would prove nothing.
  ASSERT_EQ(Pack({"--unpack", f.out, out}).status, 0);
  ASSERT_TRUE(std::filesystem::exists(out + "/credits.txt"));
  const Outcome second = Pack({"--unpack", f.dir / "damaged.exe", out});
  // Damaged credits are no error: unpacking still succeeds and reports the removal on standard
  // output.
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_FALSE(std::filesystem::exists(out + "/credits.txt")) << "a stale credits.txt goes";
  EXPECT_NE(second.out.find("credits.txt: removed, as "), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("has no credits to go with the pictures"), std::string::npos);
}

}  // namespace
}  // namespace kelvaro
