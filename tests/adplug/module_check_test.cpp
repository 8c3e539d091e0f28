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

// The 128 instruments of 12 bytes fill bytes 0 to 1535; the 51 order bytes follow, and the
// patterns start at 1587.
constexpr size_t OrderOffset = 128 * 12;

std::vector<uint8_t> BuiltIn() {
  return {kelvaro::MusicModule, kelvaro::MusicModule + kelvaro::MusicModuleBytes};
}

// A module of `patterns` empty patterns that plays them in turn and loops.
std::vector<uint8_t> Plain(size_t patterns) {
  std::vector<uint8_t> module(
      kelvaro::platform::HscHeadBytes + patterns * kelvaro::platform::HscPatternBytes, 0);
  // Position p plays pattern p, and the rest of the 51 bytes get the end mark: Plain(2) gives 0, 1
  // and then 49 times 0xFF. Plain(50) still leaves 0xFF in byte 50.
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
         // The high bit marks a jump and the low bits hold its target, so 0x82, in place of the
         // first end mark, leads back to position 2.
         m[OrderOffset + 5] = 0x82;
         return m;
       }()},
      {"a pattern number past the module after the end mark, never played",
       [] {
         auto m = Plain(2);
         // The end mark at position 2 turns play back before position 3, so the 40 must not count,
         // though the module holds only patterns 0 and 1.
         m[OrderOffset + 3] = 40;
         return m;
       }()},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckHscModule(c.module), "") << c.what;
}

// The built-in tune is 1587 + 12 * 1152 = 15411 bytes, so one byte less cuts pattern 11 and one
// more begins a pattern 12.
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
         // 0x85 leads to position 5, where 0x81 is itself a jump. The message names the position
         // jumped from.
         m[OrderOffset + 2] = 0x85;
         m[OrderOffset + 5] = 0x81;
       },
       "order position 2 jumps to position 5, which holds no pattern"},
      {"a jump past the order list", [](auto& m) { m[OrderOffset + 3] = 0xB5; },
       "order position 3 jumps to position 53"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one fault from hiding the next.
    std::vector<uint8_t> module = BuiltIn();
    c.change(module);
    const std::string problem = CheckHscModule(module);
    // The reason need only be part of the message. A module passed by mistake gives an empty
    // string, which contains none of the reasons, so it fails here too.
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
  }
}

}  // namespace
