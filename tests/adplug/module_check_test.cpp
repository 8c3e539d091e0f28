// The check a module passes before it goes into a data file, on the built-in tune and on
// modules cut, stretched and with order lists the player would run off.
#include "platform/adplug/module_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "music/music.h"

namespace {

using kelvaro::platform::CheckHscModule;

// The order list follows 128 instruments of 12 bytes each, so it starts at byte 1536.
constexpr size_t OrderOffset = 128 * 12;

std::vector<uint8_t> BuiltIn() {
  return {kelvaro::MusicModule, kelvaro::MusicModule + kelvaro::MusicModuleBytes};
}

// Sets one cell of a pattern: its note byte and its effect byte (an instrument after a note
// byte with the top bit set).
void SetCell(std::vector<uint8_t>& module, size_t pattern, size_t row, size_t channel, uint8_t note,
             uint8_t effect) {
  // Cells lie row by row, nine channels to a row, two bytes to a cell: row 63, channel 8 is (63 *
  // 9 + 8) * 2 = 1150 bytes into its pattern, the last cell.
  const size_t at = kelvaro::platform::HscHeadBytes + pattern * kelvaro::platform::HscPatternBytes +
                    (row * 9 + channel) * 2;
  module[at] = note;
  module[at + 1] = effect;
}

// A module of `patterns` empty patterns that plays them in turn and loops.
std::vector<uint8_t> Plain(size_t patterns) {
  std::vector<uint8_t> module(
      kelvaro::platform::HscHeadBytes + patterns * kelvaro::platform::HscPatternBytes, 0);
  // Fills all 51 positions: with two patterns they read 0, 1, then 0xFF to the end. 0xFF is the
  // end mark, from which play goes back to position 0.
  for (size_t p = 0; p < 51; ++p) module[OrderOffset + p] = p < patterns ? p : 0xFF;
  return module;
}

TEST(HscModuleCheck, PassesModulesThePlayerCanPlay) {
  const struct {
    const char* what;
    std::vector<uint8_t> module;
  } cases[] = {
      {"the built-in tune", BuiltIn()},
      {"one pattern", Plain(1)},
      {"fifty patterns, the order list full, no end mark", Plain(50)},
      {"a jump back to position 2",
       [] {
         auto m = Plain(5);
         // A jump is 0x80 plus its target: position 5, just after the last pattern, sends play to
         // position 2 in place of the end mark.
         m[OrderOffset + 5] = 0x82;
         return m;
       }()},
      {"a pattern number past the module after the end mark, never played",
       [] {
         auto m = Plain(2);
         // Plain(2) puts 0xFF at position 2, so play never gets to position 3.
         m[OrderOffset + 3] = 40;
         return m;
       }()},
      {"instrument 127, the last of the player's table",
       [] {
         auto m = Plain(1);
         SetCell(m, 0, 0, 0, 0x80, 127);
         return m;
       }()},
      {"instrument 255 in a row after a pattern break, never played",
       [] {
         auto m = Plain(1);
         SetCell(m, 0, 3, 4, 0, 0x01);
         SetCell(m, 0, 4, 0, 0x80, 255);
         return m;
       }()},
      {"an effect byte of 255 after a note, which sets the speed",
       [] {
         auto m = Plain(1);
         // 0x30 has its top bit clear, so the second byte is an effect and not instrument 255.
         SetCell(m, 0, 0, 0, 0x30, 0xFF);
         return m;
       }()},
      {"a position jump onto a position that plays a pattern",
       [] {
         auto m = Plain(3);
         // Play goes on one past the effect's low digit, so 0xD0 leads to position 1, which plays
         // pattern 1.
         SetCell(m, 1, 0, 8, 0, 0xD0);
         return m;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckHscModule(c.module), "") << c.what;
}

// Each case changes its own copy of the built-in tune, which has 12 patterns, numbered 0 to 11.
// The expected reason may be just a part of the message.
TEST(HscModuleCheck, RefusesEachFaultWithItsReason) {
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    const char* reason;
  } cases[] = {
      {"nothing at all", [](auto& m) { m.clear(); }, "too short for an HSC-Tracker module: 0"},
      {"no pattern", [](auto& m) { m.resize(1587); }, "too short"},
      {"one byte short of one pattern", [](auto& m) { m.resize(1587 + 1151); }, "too short"},
      {"one byte past fifty patterns", [](auto& m) { m.resize(1587 + 50 * 1152 + 1); },
       "too long for an HSC-Tracker module: 59188 bytes"},
      {"the last pattern cut", [](auto& m) { m.pop_back(); }, "pattern 11 is cut short"},
      {"a byte past the last pattern", [](auto& m) { m.push_back(0); }, "pattern 12 is cut short"},
      {"a pattern the module lacks", [](auto& m) { m[OrderOffset + 4] = 12; },
       "order position 4 plays pattern 12, but the module holds only 12 patterns"},
      {"a pattern number no module has", [](auto& m) { m[OrderOffset + 1] = 0x7F; },
       "order position 1 plays pattern 127"},
      {"the end mark first", [](auto& m) { m[OrderOffset] = 0xFF; },
       "order position 0 jumps to position 0, which holds no pattern"},
      {"a jump onto a jump",
       [](auto& m) {
         // Position 2 jumps to 5, itself a jump to 1. A jump must land directly on a pattern, and
         // the message names the first of the two.
         m[OrderOffset + 2] = 0x85;
         m[OrderOffset + 5] = 0x81;
       },
       "order position 2 jumps to position 5, which holds no pattern"},
      {"a jump past the order list", [](auto& m) { m[OrderOffset + 3] = 0xB5; },
       "order position 3 jumps to position 53"},
      {"instrument 255 set in a row that plays",
       [](auto& m) {
         // Makes the first position play pattern 0, so that the changed cell is reached whatever
         // the tune's own order.
         m[OrderOffset] = 0;
         SetCell(m, 0, 0, 0, 0x80, 255);
       },
       "pattern 0, row 0, channel 0 sets instrument 255, but the player has only 128 (0 to 127)"},
      {"instrument 128, one past the table, on the last row and channel",
       [](auto& m) {
         m[OrderOffset] = 0;
         // Clears the pattern first, as a break or jump left in an earlier row would keep row 63
         // from being played.
         for (size_t row = 0; row < 64; ++row) {
           for (size_t channel = 0; channel < 9; ++channel) SetCell(m, 0, row, channel, 0, 0);
         }
         SetCell(m, 0, 63, 8, 0x80, 128);
       },
       "pattern 0, row 63, channel 8 sets instrument 128"},
      {"a position jump effect onto a position that plays a pattern the module lacks",
       [](auto& m) {
         m[OrderOffset] = 0;
         // 0xDF leads to position 15 + 1 = 16, whose entry, 40, is past the last pattern, 11.
         SetCell(m, 0, 0, 2, 0, 0xDF);
         m[OrderOffset + 16] = 40;
       },
       "order position 16 plays pattern 40, but the module holds only 12 patterns"},
      {"a jump past the module's patterns, which the player ends on, with a jump at position 0",
       [](auto& m) {
         // 0x8E jumps to position 14. That entry names pattern 0, which exists, but the position
         // itself is not below 12, so the player goes back to position 0, which holds this same
         // jump.
         m[OrderOffset] = 0x8E;
         m[OrderOffset + 14] = 0;
       },
       "order position 0 jumps to position 14, past the module's 12 patterns, which the player "
       "takes for the end, and position 0 holds no pattern"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> module = BuiltIn();
    c.change(module);
    const std::string problem = CheckHscModule(module);
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
  }
}

}  // namespace
