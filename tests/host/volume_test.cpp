/*
 * Covers the volume control from the key to the sample. VolumeKeyOf and TakeVolumeKeys recognise
 * the keys of a window and of a terminal, Volume holds the level and the mute as two separate
 * states, and ScaleSamples applies a percentage to 16-bit samples. The tests are tables of cases,
 * and a fresh Volume is built for each case that needs one, so no level carries over.
 */
#include "platform/host/volume.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/key_translation.h"

namespace kelvaro {

namespace {

using platform::Volume;
using platform::VolumeKey;
using Bytes = std::vector<uint8_t>;

// The constructor clamps the given percentage to 0..100, and each step is 10 and clamps as well:
// 95 goes up to 100, 5 goes down to 0. Percent is the remembered level and AppliedPercent the one
// to play at, which is 0 while muted. That is why 70, muted and then made softer, reads 60 but
// applies 0.
TEST(Volume, KeysStepTheLevelWithinItsRangeAndMuteLeavesItAsItWas) {
  const struct {
    int percent;
    bool muted;
    std::vector<VolumeKey> keys;
    int percentAfter;
    int applied;
    const char* why;
  } cases[] = {
      {100, false, {}, 100, 100, "as given"},
      {150, false, {}, 100, 100, "never above full"},
      {-5, false, {}, 0, 0, "never below nothing"},
      {100, true, {}, 100, 0, "muted from the start"},
      {100, false, {VolumeKey::Louder}, 100, 100, "full stays full"},
      {100, false, {VolumeKey::Softer, VolumeKey::Softer}, 80, 80, "two steps down"},
      {5, false, {VolumeKey::Softer}, 0, 0, "down to nothing, not below"},
      {95, false, {VolumeKey::Louder}, 100, 100, "up to full, not above"},
      {0, false, {VolumeKey::Louder}, 10, 10, "up from nothing"},
      {70, false, {VolumeKey::Mute}, 70, 0, "mute keeps the level"},
      {70, false, {VolumeKey::Mute, VolumeKey::Mute}, 70, 70, "and gives it back"},
      {70, true, {VolumeKey::Softer}, 60, 0, "the level changes under the mute"},
      {70, false, {VolumeKey::None}, 70, 70, "no key, no change"},
  };
  for (const auto& c : cases) {
    Volume volume(c.percent, c.muted);
    for (const VolumeKey key : c.keys) volume.Change(key);
    EXPECT_EQ(volume.Percent(), c.percentAfter) << c.why;
    EXPECT_EQ(volume.AppliedPercent(), c.applied) << c.why;
  }
}

TEST(Volume, SamplesAreScaledTowardZeroAndLeftBitForBitAtFull) {
  // The odd and negative values tell truncation from other rounding: at 50 percent -99 becomes -49
  // and -1 becomes 0, where an arithmetic shift right would give -50 and -1. The two extremes need
  // a product wider than 16 bits, since 32767 * 50 is 1,638,350.
  const std::vector<int16_t> in = {-32768, 32767, -1, 1, 99, -99, 100, -12345};
  const struct {
    int percent;
    std::vector<int16_t> out;
  } cases[] = {
      {100, in},
      {50, {-16384, 16383, 0, 0, 49, -49, 50, -6172}},
      {1, {-327, 327, 0, 0, 0, 0, 1, -123}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<int16_t> samples = in;
    platform::ScaleSamples(samples.data(), samples.size(), c.percent);
    EXPECT_EQ(samples, c.out) << c.percent << " percent";
  }
}

TEST(Volume, TheWindowsVolumeKeysAreMPlusEqualsMinusAndTheKeypadsWithoutModifiers) {
  using platform::WindowKey;
  // M is the 13th letter, so A + 12 in the HID numbering. The printed character decides where
  // there is one; the keypad keys come with character 0 and are known by their position alone.
  constexpr uint16_t HidM = platform::HidKey::A + 12;
  const struct {
    WindowKey key;
    VolumeKey expected;
    const char* why;
  } cases[] = {
      {{HidM, U'm'}, VolumeKey::Mute, "M"},
      {{0x33, U'm'}, VolumeKey::Mute, "M where the layout has it (AZERTY)"},
      {{HidM, U','}, VolumeKey::None, "the M key where the layout prints something else"},
      {{0x2E, U'='}, VolumeKey::Louder, "= (+ with Shift)"},
      {{0x30, U'+'}, VolumeKey::Louder, "+ where the layout has it unshifted"},
      {{0x2D, U'-'}, VolumeKey::Softer, "-"},
      {{0x57, 0}, VolumeKey::Louder, "the keypad's +"},
      {{0x56, 0}, VolumeKey::Softer, "the keypad's -"},
      {{HidM, U'm', true}, VolumeKey::None, "Ctrl+M is the intro's"},
      {{HidM, U'm', false, true}, VolumeKey::None, "Alt+M is the intro's"},
      {{0x2D, U'-', false, false, true}, VolumeKey::None, "AltGr+- types something else"},
      {{platform::HidKey::Escape, 0}, VolumeKey::None, "Escape"},
      {{platform::HidKey::A, U'a'}, VolumeKey::None, "a letter"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::VolumeKeyOf(c.key), c.expected) << c.why;
}

// An extended key arrives as 0 and then its scan code, and the pair must pass through whole even
// if the second byte looks like a volume key. Only those two bytes are exempt: the 'm' after 0,
// 0x32 still mutes.
TEST(Volume, TerminalBytesLoseTheirVolumeKeysButNotAnExtendedKeysScanCode) {
  const struct {
    Bytes typed;
    Bytes rest;
    int percent;
    bool muted;
    const char* why;
  } cases[] = {
      {{'a', 27, 'z'}, {'a', 27, 'z'}, 100, false, "no volume key"},
      {{'-', '-', '+'}, {}, 90, false, "down, down, up"},
      {{'x', 'm', 'y'}, {'x', 'y'}, 100, true, "m between other keys"},
      {{'M', 'M'}, {}, 100, false, "M twice: back on"},
      {{'='}, {}, 100, false, "= is louder"},
      {{0, 0x2D}, {0, 0x2D}, 100, false, "Alt+X reads 0 and 45, which is '-'"},
      {{0, 0x32, 'm'}, {0, 0x32}, 100, true, "Alt+M, then m"},
      {{0}, {0}, 100, false, "a 0 without its scan code yet"},
  };
  for (const auto& c : cases) {
    Volume volume(100, false);
    // This call also changes the volume, so the level and the mute can be checked only after it.
    EXPECT_EQ(platform::TakeVolumeKeys(c.typed, volume), c.rest) << c.why;
    EXPECT_EQ(volume.Percent(), c.percent) << c.why;
    EXPECT_EQ(volume.Muted(), c.muted) << c.why;
  }
}

}  // namespace

}  // namespace kelvaro
