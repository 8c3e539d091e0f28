// The tune trailer: what it holds, and every kind of damage that leaves the built-in tune.
#include "music/tune_trailer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "music/music.h"
#include "platform/files.h"
#include "support/intro_fixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using kelvaro::EncodeTuneTrailer;
using kelvaro::FindTrailerTune;

// Steps of 7 modulo 256 go through all 256 byte values before repeating, so neighbouring bytes
// differ and a copy shifted by one byte does not compare equal.
std::vector<uint8_t> SomeModule(size_t size) {
  std::vector<uint8_t> module(size);
  for (size_t i = 0; i < size; ++i) module[i] = static_cast<uint8_t>(i * 7 + 3);
  return module;
}

// The header is 16 bytes: eight of magic, four of length and four of checksum, both numbers low
// byte first. The length 9 is therefore 9, 0, 0, 0 and the CRC 0xCBF43926 is 26 39 F4 CB. The
// checksum covers the module's bytes alone, not the header.
TEST(TuneTrailer, HoldsMagicLengthAndTheStandardCrc32) {
  const std::string text = "123456789";
  const std::vector<uint8_t> trailer =
      EncodeTuneTrailer({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  const std::vector<uint8_t> expected = {'K', 'L', 'V', 'T', 'U', 'N', 'E', '1', 9, 0, 0, 0,
                                         // CRC-32 of "123456789", the usual check value
                                         0x26, 0x39, 0xF4, 0xCB};
  ASSERT_EQ(trailer.size(), 16u + text.size());
  EXPECT_EQ(std::vector<uint8_t>(trailer.begin(), trailer.begin() + 16), expected);
  EXPECT_EQ(std::string(trailer.begin() + 16, trailer.end()), text);

  // The largest module against zlib's CRC-32.
  const std::vector<uint8_t> module = SomeModule(kelvaro::TuneModuleMaxBytes);
  const auto crc = static_cast<uint32_t>(crc32(0, module.data(), static_cast<uInt>(module.size())));
  const std::vector<uint8_t> large = EncodeTuneTrailer(module);
  EXPECT_EQ(
      std::vector<uint8_t>(large.begin() + 12, large.begin() + 16),
      (std::vector<uint8_t>{static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8),
                            static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 24)}));
}

// The length in the header decides where the module ends, so bytes after it neither spoil the
// checksum nor show up in the result.
TEST(TuneTrailer, GivesTheModuleBackAndIgnoresWhatFollows) {
  const std::vector<uint8_t> module = SomeModule(15411);
  std::vector<uint8_t> trailer = EncodeTuneTrailer(module);
  for (int extra : {0, 1, 1000}) {
    std::vector<uint8_t> file = trailer;
    file.resize(file.size() + extra, 0xAA);
    const auto found = FindTrailerTune(file);
    ASSERT_TRUE(found) << extra << " bytes after the module";
    EXPECT_EQ(std::vector<uint8_t>(found->begin(), found->end()), module);
  }
}

// The bound is inclusive: exactly TuneModuleMaxBytes is accepted and one byte more is not.
TEST(TuneTrailer, TakesTheLargestModuleAndNoLarger) {
  EXPECT_TRUE(FindTrailerTune(EncodeTuneTrailer(SomeModule(kelvaro::TuneModuleMaxBytes))));
  EXPECT_FALSE(FindTrailerTune(EncodeTuneTrailer(SomeModule(kelvaro::TuneModuleMaxBytes + 1))));
}

// Checks the undamaged trailer first, so that a refusal below comes from the change made to a
// fresh copy.
TEST(TuneTrailer, DamageLeavesNoTune) {
  const std::vector<uint8_t> good = EncodeTuneTrailer(SomeModule(2739));
  ASSERT_TRUE(FindTrailerTune(good));
  // The offsets follow the header: 0 to 7 magic, 8 to 11 length, 12 to 15 checksum, the module
  // from 16. The length 2739 is stored as B3 0A 00 00, so 0x10 in byte 10 turns it into 0x100AB3,
  // or 1051315. The last case puts one byte in front, which shows that the magic must stand at the
  // very start and is not searched for.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"no trailer at all", [](auto& t) { t.clear(); }},
      {"a header cut short", [](auto& t) { t.resize(15); }},
      {"a byte of the magic changed", [](auto& t) { t[3] ^= 0x20; }},
      {"the length zero", [](auto& t) { t[8] = t[9] = t[10] = t[11] = 0; }},
      {"the length past what a module can have", [](auto& t) { t[10] = 0x10; }},
      {"the module cut short by the end of the file", [](auto& t) { t.pop_back(); }},
      {"a byte of the module changed", [](auto& t) { t[16 + 1000] ^= 1; }},
      {"a byte of the checksum changed", [](auto& t) { t[14] ^= 0x80; }},
      {"the asset block's last byte where the trailer should be",
       [](auto& t) { t.insert(t.begin(), 0); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> trailer = good;
    c.damage(trailer);
    EXPECT_FALSE(FindTrailerTune(trailer)) << c.what;
  }
}

// The data file as the intro loads it: the tune it then starts, and a load that never fails
// for the trailer's sake.
TEST(TuneTrailer, TheIntroStartsTheDataFilesTuneOnlyWhenItChecksOut) {
  const std::vector<uint8_t> module = SomeModule(2739);
  const std::vector<uint8_t> good = EncodeTuneTrailer(module);
  std::vector<uint8_t> damaged = good;
  damaged.back() ^= 0xFF;
  const struct {
    const char* what;
    std::vector<uint8_t> after;  // the bytes after the asset block
    // Selects the read of the load that fails. Number 3 hits the trailer's header and 4 its
    // module, so a load that makes more or fewer reads before the trailer needs other numbers
    // here.
    int readFaultAt;             // -1: none
    bool own;
  } cases[] = {
      {"nothing after the block", {}, -1, false},
      {"a few stray bytes", {1, 2, 3, 4, 5}, -1, false},
      {"a good trailer", good, -1, true},
      {"a good trailer and more after it",
       [&] {
         auto t = good;
         t.resize(t.size() + 100, 0x55);
         return t;
       }(),
       -1, true},
      {"a damaged module", damaged, -1, false},
      {"the module cut short", {good.begin(), good.end() - 1}, -1, false},
      {"a read fault on the trailer's header", good, 3, false},
      {"a read fault on the module", good, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The machine is new for each case, but the chosen tune is program state: a case without a
    // usable trailer has to end on the built-in tune even when the case before chose the file's.
    kelvaro::platform::VirtualMachine vm;
    std::vector<uint8_t> file = kelvaro::testing_support::MakeDataFile();
    file.insert(file.end(), c.after.begin(), c.after.end());
    vm.files["kelvaro.exe"].bytes = file;
    vm.readFaultAt = c.readFaultAt;
    vm.readFault = kelvaro::platform::DosError::ReadFault;
    std::vector<uint8_t> picture;
    // Trouble with the trailer is silent: even a read fault there leaves the result 0 and prints
    // nothing to standard output.
    EXPECT_EQ(kelvaro::testing_support::LoadAssetBlockOn(vm, picture), 0) << "the block loads";
    EXPECT_EQ(vm.standardOutput, "");
    const uint8_t* tune = kelvaro::ChosenTune();
    if (c.own) {
      EXPECT_EQ(std::vector<uint8_t>(tune, tune + kelvaro::TuneBytes(tune)), module);
    } else {
      // Compares addresses, so an equal copy of the built-in module would not pass.
      EXPECT_EQ(tune, kelvaro::MusicModule);
      EXPECT_EQ(kelvaro::TuneBytes(tune), kelvaro::MusicModuleBytes);
    }
  }
  kelvaro::ResetProgramState();
  EXPECT_EQ(kelvaro::ChosenTune(), kelvaro::MusicModule) << "a reset forgets the data file's tune";
}

}  // namespace
