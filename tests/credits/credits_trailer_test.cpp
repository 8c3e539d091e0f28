// The credits trailer: what it holds, the damage and the hand-made payloads that leave the
// built-in lines, and its place among the trailers in either order beside a tune.
#include "credits/credits_trailer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "music/music.h"
#include "music/tune_trailer.h"
#include "platform/virtual/virtual_machine.h"
#include "support/intro_fixture.h"

namespace kelvaro {
namespace {

// The space after \x94 is needed: a hex escape runs on over every hex digit that follows, and the
// b of "board" is one. The empty second line makes each use of these credits cover a length of
// zero too.
const Credits OwnCredits = {{
    {"Welcome to the \x8E\x94 board \xB0\xB1\xB2", 14},  // Ä ö ░▒▓ in code page 437
    {"", 11},
}};

// Takes the first vector by value, so the caller's bytes stay as they are and one trailer can be
// reused in many cases.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CreditsTrailer, HoldsEachLinesColourLengthAndCharacters) {
  const std::vector<uint8_t> trailer = EncodeCreditsTrailer({{{"AB", 4}, {"", 15}}});
  const std::vector<uint8_t> payload = {4, 2, 'A', 'B', 15, 0};
  ASSERT_EQ(trailer.size(), TrailerHeaderBytes + payload.size());
  EXPECT_EQ(std::string(trailer.begin(), trailer.begin() + 8), "KLVCRED1");
  // Only the low byte of the length is looked at, which is enough for a payload of 6 bytes.
  EXPECT_EQ(trailer[8], payload.size());
  const uint32_t crc = TrailerChecksum(payload);
  // The checksum is stored low byte first. The top byte is widened before its shift because 80h or
  // more shifted by 24 would not fit a signed int.
  EXPECT_EQ(trailer[12] | trailer[13] << 8 | trailer[14] << 16 | uint32_t(trailer[15]) << 24, crc);
  EXPECT_EQ(std::vector<uint8_t>(trailer.begin() + 16, trailer.end()), payload);
  EXPECT_EQ(FindTrailerCredits(trailer), (Credits{{{"AB", 4}, {"", 15}}}));
}

// Payloads whose checksum is right but whose lines the intro does not take.
TEST(CreditsTrailer, AHandMadePayloadThatDoesNotFitGivesNoCredits) {
  // Shown to be accepted first, so that a refusal below comes from what each case changes. The
  // cases mark the limits: colours end at 15, lines at 79 characters, and the two lines must use
  // up the payload exactly.
  const std::vector<uint8_t> good = {1, 1, 'x', 2, 1, 'y'};
  ASSERT_TRUE(FindTrailerCredits(EncodeTrailer(CreditsTrailerMagic, good)));
  const struct {
    const char* what;
    std::vector<uint8_t> payload;
  } cases[] = {
      {"colour 16", {16, 1, 'x', 2, 1, 'y'}},
      {"colour 255 on the second line", {1, 1, 'x', 255, 1, 'y'}},
      {"a line of 80 characters", Concat({1, 80}, Concat(std::vector<uint8_t>(80, 'x'), {2, 0}))},
      {"a control character", {1, 1, 0x07, 2, 1, 'y'}},
      {"a line feed", {1, 1, '\n', 2, 1, 'y'}},
      {"7Fh", {1, 1, 'x', 2, 1, 0x7F}},
      {"a zero byte", {1, 1, 0, 2, 1, 'y'}},
      {"the second line's length past the end", {1, 1, 'x', 2, 2, 'y'}},
      {"no second line", {1, 1, 'x'}},
      {"a byte after the second line", {1, 1, 'x', 2, 1, 'y', 'z'}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(FindTrailerCredits(EncodeTrailer(CreditsTrailerMagic, c.payload))) << c.what;
  }
  EXPECT_TRUE(FindTrailerCredits(EncodeTrailer(
      CreditsTrailerMagic, Concat({1, 79}, Concat(std::vector<uint8_t>(79, 0xFF), {2, 0})))))
      << "79 characters, and FFh, are a line";
}

TEST(CreditsTrailer, DamageGivesNoCredits) {
  const std::vector<uint8_t> good = EncodeCreditsTrailer(OwnCredits);
  ASSERT_EQ(FindTrailerCredits(good), OwnCredits);
  // Two lines take at most 2 * (2 + 79) = 162 bytes, so a length of 163 is one too many. The
  // changed character ('e' to 'd') and the changed colour (14 to 13) are still valid values, so
  // only the checksum can give them away.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"a header cut short", [](auto& t) { t.resize(15); }},
      {"a byte of the magic changed", [](auto& t) { t[4] ^= 0x20; }},
      {"the length zero", [](auto& t) { t[8] = 0; }},
      {"the length past what two lines can have", [](auto& t) { t[8] = 163; }},
      {"the payload cut short", [](auto& t) { t.pop_back(); }},
      {"a character changed", [](auto& t) { t[16 + 3] ^= 1; }},
      {"a colour changed", [](auto& t) { t[16] = 13; }},
      {"a byte of the checksum changed", [](auto& t) { t[13] ^= 0x80; }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> trailer = good;
    c.damage(trailer);
    EXPECT_FALSE(FindTrailerCredits(trailer)) << c.what;
  }
}

// The data file as the intro loads it: the credits and the tune it then uses, whatever the
// order of the trailers and whatever is wrong with one of them.
TEST(CreditsTrailer, TheIntroTakesEachTrailerThatChecksOutInEitherOrder) {
  std::vector<uint8_t> module(MusicModule, MusicModule + MusicModuleBytes);
  // The length stays the same and only the last byte differs, so the comparison below can tell
  // this tune from the built-in one.
  module[MusicModuleBytes - 1] ^= 1;  // a tune of its own, which the player still plays
  const std::vector<uint8_t> tune = EncodeTuneTrailer(module),
                             credits = EncodeCreditsTrailer(OwnCredits);
  std::vector<uint8_t> damagedCredits = credits;
  // The last byte is the length of the empty second line, which goes from 0 to 1. The header is
  // untouched, so its length still tells where the next trailer begins.
  damagedCredits.back() ^= 1;
  std::vector<uint8_t> damagedTune = tune;
  damagedTune.back() ^= 1;
  std::vector<uint8_t> badColour = credits;
  badColour[16] = 16;
  // A trailer that fails its checks is stepped over and the next one still counts, but stray bytes
  // in front hide what follows them. Stray bytes at the end do not undo a trailer already taken.
  const struct {
    const char* what;
    std::vector<uint8_t> after;  // the bytes after the asset block
    bool ownCredits, ownTune;
  } cases[] = {
      {"nothing after the block", {}, false, false},
      {"the credits alone", credits, true, false},
      {"the tune, then the credits", Concat(tune, credits), true, true},
      {"the credits, then the tune", Concat(credits, tune), true, true},
      {"damaged credits, then the tune", Concat(damagedCredits, tune), false, true},
      {"a damaged tune, then the credits", Concat(damagedTune, credits), true, false},
      {"credits with colour 16, their checksum made right",
       EncodeTrailer(CreditsTrailerMagic,
                     std::vector<uint8_t>(badColour.begin() + 16, badColour.end())),
       false, false},
      {"the credits twice, then the tune: the walk ends at the second",
       Concat(Concat(credits, credits), tune), true, false},
      {"stray bytes, then the credits", Concat({1, 2, 3}, credits), false, false},
      {"the credits and stray bytes", Concat(credits, {1, 2, 3}), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The chosen credits and tune are read without naming a machine. A case that expects the
    // built-in lines after one that took its own therefore also shows that nothing carries over
    // between loads.
    platform::VirtualMachine vm;
    vm.files["kelvaro.exe"].bytes = Concat(testing_support::MakeDataFile(), c.after);
    std::vector<uint8_t> picture;
    ASSERT_EQ(testing_support::LoadAssetBlockOn(vm, picture), 0) << "the block loads";
    EXPECT_EQ(ChosenCredits(), c.ownCredits ? OwnCredits : BuiltInCredits());
    // A bare pointer has no length, so TuneBytes works it out from the tune itself.
    const uint8_t* chosen = ChosenTune();
    EXPECT_EQ(
        std::vector<uint8_t>(chosen, chosen + TuneBytes(chosen)),
        c.ownTune ? module : std::vector<uint8_t>(MusicModule, MusicModule + MusicModuleBytes));
    // The span walk of the tools agrees with the intro's.
    EXPECT_EQ(FindTrailerCredits(c.after).has_value(), c.ownCredits);
  }
  // The last case left the data file's credits in force, so there is something for the reset to
  // forget.
  ResetProgramState();
  EXPECT_EQ(ChosenCredits(), BuiltInCredits()) << "a reset forgets the data file's credits";
}

// The whole intro: the data file's lines slide in on rows 2 and 3 in their colours.
TEST(CreditsTrailer, TheIntroEndsWithTheDataFilesLinesOnRowsTwoAndThree) {
  // The second line ends in a space and has colour 0, the lowest allowed; both matter to the
  // checks below.
  const Credits credits = {{{"Sysop: Somebody", 12}, {"Call 555-0100 ", 0}}};
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes =
      Concat(testing_support::MakeDataFile(), EncodeCreditsTrailer(credits));
  // Key 27 is Escape. The screen is read only after the run has returned, so the checks see its
  // final state.
  vm.TypeKeysAtFrame(0, {27});
  ASSERT_EQ(testing_support::RunIntroOn(vm), 0);
  const pc::TextScreen& screen = vm.text();
  EXPECT_EQ(screen.RowText(1), "");
  for (int n = 0; n < 2; ++n) {
    const int row = 2 + n;
    // RowText is compared without trailing blanks, so "Call 555-0100 " is cut to 13 characters.
    // For a line of blanks alone find_last_not_of gives npos, and adding 1 wraps to 0, an empty
    // string.
    EXPECT_EQ(screen.RowText(row),
              credits[n].text.substr(0, credits[n].text.find_last_not_of(' ') + 1));
    // Columns count from 1 and run over the full length, 14 for the second line, so the colour of
    // the trailing space is checked although the text comparison cannot see it.
    for (size_t column = 1; column <= credits[n].text.size(); ++column) {
      // The low four bits of a text attribute are the foreground colour; the background bits are
      // left out of the comparison.
      EXPECT_EQ(screen.Cell(static_cast<int>(column), row).attribute & 0x0F, credits[n].colour)
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(screen.RowText(4), "");
  EXPECT_EQ(screen.CursorRow(), 5);
}

}  // namespace
}  // namespace kelvaro
