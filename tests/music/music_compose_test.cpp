// The score compiler: what each kind of token becomes in the module, and the scores it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

// A module holds 128 instruments of 12 bytes, then 51 bytes of order list, then the patterns, so
// the order list starts at byte 1536 and the patterns at 1587. A pattern takes 64 rows * 9
// channels * 2 bytes = 1152 bytes; the 15411 bytes expected below are 1587 plus twelve patterns.
constexpr size_t OrderOffset = 128 * 12, PatternOffset = OrderOffset + 51;

struct Result {
  int status;
  std::string errors;
  std::vector<uint8_t> module;
};

// Runs the compiler as a separate process. Its output is read into memory before scratch goes out
// of scope, and a file that does not exist comes back empty.
Result Compose(const std::string& score) {
  const tools::TempDir scratch("hsc-compose-test");
  const fs::path& dir = scratch.path();
  std::ofstream(dir / "score.txt") << score;
  const std::string command = std::string(HSC_COMPOSE) + " " + (dir / "score.txt").string() + " " +
                              (dir / "out.cpp").string() + " " + (dir / "out.hsc").string() +
                              " 2> " + (dir / "errors.txt").string();
  Result result;
  result.status = std::system(command.c_str());
  std::ifstream errors(dir / "errors.txt");
  result.errors.assign(std::istreambuf_iterator<char>(errors), {});
  std::ifstream module(dir / "out.hsc", std::ios::binary);
  result.module.assign(std::istreambuf_iterator<char>(module), {});
  return result;
}

// Cells run by pattern, then row, then channel, with two bytes to each: Cell(m, 1, 2, 5, 0) is
// byte 1587 + 1152 + (2 * 9 + 5) * 2 = 2785. at() throws on a module that is too short instead of
// reading past its end.
uint8_t Cell(const std::vector<uint8_t>& m, int pattern, int row, int channel, int byte) {
  return m.at(PatternOffset + pattern * 1152 + (row * 9 + channel) * 2 + byte);
}

// One entry more than the 49 that an order line may hold.
std::string FiftyZeros() {
  std::string line = "order";
  for (int i = 0; i < 50; ++i) line += " 0";
  return line + "\n";
}

const char* const Header =
    "instrument 3 pluck\n"
    "  modulator mult=3 level=30 attack=15 decay=6 sustain=7 release=6 ksl=1 vibrato=1\n"
    "  carrier   mult=1 level=9  attack=14 decay=5 sustain=8 release=2 hold=1 wave=2\n"
    "  feedback 4\n"
    "  additive\n"
    "  finetune 2\n"
    "channel 0 bass\n"
    "channel 4 lead\n"
    "channel 5 echo\n"
    "phrase riff C#0 A1 ^ . @7 E5:c5 | .:f3 C8\n";

// The count after a group is in rows, not rounds: {C4 D4 E4}5 gives C4 D4 E4 C4 D4, and with 57
// empty rows the lead reaches row 62 for its ^. The echo shifts that by two rows, to 64, which
// wraps to row 0.
TEST(MusicCompose, TurnsTokensIntoTrackerBytes) {
  const auto r = Compose(std::string(Header) +
                         "pattern 1 one\n"
                         "  bass riff (.)56\n"
                         "  lead {C4 D4 E4}5 (.)57\n"
                         "     | ^ . \n"
                         "  echo echo lead 2\n"
                         "order 1 1\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.module.size(), 15411u);

  struct Case {
    const char* what;
    int row, channel, byte, expected;
  };
  const Case cases[] = {
      {"C#0 is the player's note 1", 0, 0, 0, 1},
      {"A1 is note 21", 1, 0, 0, 21},
      {"^ releases the note", 2, 0, 0, 0x7F},
      {". is an empty row", 3, 0, 0, 0},
      {"@7 switches the instrument", 4, 0, 0, 0x80},
      {"... to 7", 4, 0, 1, 7},
      {"E5 is note 64", 5, 0, 0, 64},
      {"... with its effect byte", 5, 0, 1, 0xC5},
      {"an effect on an empty row", 6, 0, 1, 0xF3},
      {"C8, the highest note", 7, 0, 0, 96},
      {"a cycled group goes round", 3, 4, 0, 48},
      {"... and stops after its count", 4, 4, 0, 50},
      {"a continued line", 62, 4, 0, 0x7F},
      {"the echo, two rows later", 2, 5, 0, 48},
      {"... wraps round the pattern", 0, 5, 0, 0x7F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Cell(r.module, 1, c.row, c.channel, c.byte), c.expected);
  }

  const uint8_t* ins = &r.module[3 * 12];
  // The first eight bytes are pairs with the carrier first: 0x21 is hold with mult 1 and 0x43 is
  // vibrato with mult 3. The envelopes pack two fields to a byte, as attack 14 and decay 5 give
  // 0xE5. Feedback 4 and additive give 4 * 2 + 1 = 9, and finetune 2 sits in the high half of the
  // last byte.
  const std::vector<int> instrument(ins, ins + 12);
  // Key scale 1 on the modulator is stored as the tracker keeps it (the loader turns it back).
  EXPECT_EQ(instrument,
            (std::vector<int>{0x21, 0x43, 9, 0xC0 | 30, 0xE5, 0xF6, 0x82, 0x76, 0x09, 2, 0, 0x20}));
  EXPECT_EQ(r.module[OrderOffset], 1);
  EXPECT_EQ(r.module[OrderOffset + 1], 1);
  for (size_t i = 2; i < 51; ++i) EXPECT_EQ(r.module[OrderOffset + i], 0xFF) << i;
}

TEST(MusicCompose, RefusesFaultyScoresWithTheirLine) {
  struct Case {
    const char* what;
    std::string score;
    std::string message;
  };
  const std::string ok = "pattern 0 p\n";
  const Case cases[] = {
      {"short channel", std::string(Header) + ok + "  bass (.)63\norder 0\n",
       "line 12: channel bass has 63 rows, not 64"},
      {"unknown token", std::string(Header) + ok + "  bass H4 (.)63\norder 0\n",
       "line 12: 'H4' is neither a note nor a phrase"},
      {"note out of range", std::string(Header) + ok + "  bass C0 (.)63\norder 0\n",
       "'C0' is out of the player's range"},
      {"unknown channel", std::string(Header) + ok + "  drums (.)64\norder 0\n",
       "line 12: unknown channel 'drums'"},
      {"unwritten pattern in the order", std::string(Header) + ok + "order 0 4\n",
       "pattern 4 is not written"},
      {"too long an order list", std::string(Header) + ok + FiftyZeros(),
       "order wants 1 to 49 patterns"},
      {"no order", std::string(Header) + ok, "the score has no order line"},
      {"field out of range", "instrument 0 x\n  carrier level=64\norder 0\n", "level must be"},
      {"unclosed group", std::string(Header) + ok + "  bass (. .\norder 0\n", "lacks its ')'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = Compose(c.score);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

}  // namespace

}  // namespace kelvaro
