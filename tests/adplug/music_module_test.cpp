// The embedded tune: its layout as the player reads it, and that it loads, loops and sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "adplug/music_recording_opl.h"
#include "music/music.h"
#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"
#include "platform/music_player.h"

namespace kelvaro {

namespace {

constexpr size_t OrderOffset = 128 * 12;
constexpr size_t PatternOffset = OrderOffset + 51;
constexpr size_t PatternBytes = 64 * 9 * 2;
constexpr double TicksPerSecond = 1193182.0 / 65536.0;

// The order positions before the jump back to the start.
std::vector<int> Positions() {
  std::vector<int> positions;
  for (size_t i = 0; i < 51 && MusicModule[OrderOffset + i] != 0xFF; ++i) {
    positions.push_back(MusicModule[OrderOffset + i]);
  }
  return positions;
}

TEST(MusicModule, HasTheTrackerLayout) {
  static_assert(sizeof(MusicModule) == 15411);
  EXPECT_EQ(PatternOffset + 12 * PatternBytes, sizeof(MusicModule));

  const auto positions = Positions();
  // The player wraps at position 50 on its own, so the jump must come by position 49.
  ASSERT_GE(positions.size(), 1u);
  ASSERT_LE(positions.size(), 49u);
  for (size_t i = positions.size(); i < 51; ++i) {
    EXPECT_EQ(MusicModule[OrderOffset + i], 0xFF) << "order byte " << i;
  }
  std::set<int> used(positions.begin(), positions.end());
  for (int p : positions) EXPECT_LT(p, 12);
  EXPECT_EQ(used.size(), 12u) << "every one of the 12 patterns is played";
}

TEST(MusicModule, UsesAllNineChannelsWithTheirOwnInstruments) {
  for (int channel = 0; channel < 9; ++channel) {
    SCOPED_TRACE(channel);
    bool played = false;
    for (int p = 0; p < 12; ++p) {
      for (int row = 0; row < 64; ++row) {
        const uint8_t note =
            MusicModule[PatternOffset + p * PatternBytes + (row * 9 + channel) * 2];
        played = played || (note >= 1 && note <= 96);
      }
    }
    EXPECT_TRUE(played);
    // An instrument whose carrier never attacks or which is all zeros makes no sound.
    const uint8_t* instrument = &MusicModule[channel * 12];
    EXPECT_NE(instrument[4] >> 4, 0) << "carrier attack";
    EXPECT_LT(instrument[2] & 63, 63) << "carrier level";
  }
}

TEST(MusicModule, LoadsAndLoopsAfterOneToThreeMinutes) {
  testing_support::RecordingOpl opl;
  platform::MusicEngine engine(opl, 49716);
  engine.Start(MusicModule, MusicModuleBytes, false, false);
  ASSERT_TRUE(engine.Playing());

  // Ticks until the player has played row 0 of position 0 again.
  uint64_t tick = 0;
  bool left = false;
  while (tick < 200 * 19) {
    engine.Tick();
    ++tick;
    left = left || engine.Position() != 0;
    if (left && engine.Position() == 0 && engine.Row() == 1) break;
  }
  ASSERT_TRUE(left);
  const double seconds = static_cast<double>(tick - 1) / TicksPerSecond;
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 180.0);
}

// Root-mean-square level in dB below full scale of a run of stereo frames.
double LevelDb(const std::vector<int16_t>& samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  const double rms = std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
  return 20.0 * std::log10(std::max(rms, 1e-12));
}

TEST(MusicModule, EveryPatternSoundsAndNoneClips) {
  constexpr uint32_t Rate = 49716;
  platform::MusicEngine engine(Rate);
  platform::TickedRenderer renderer(engine);
  engine.Start(MusicModule, MusicModuleBytes, false, false);

  // The tune moves at two ticks a row (it sets no other speed), so each position lasts 128
  // ticks; render the whole order list once and measure each pattern where it first plays.
  const auto positions = Positions();
  const double secondsPerPosition = 128.0 / TicksPerSecond;
  const auto frames = static_cast<size_t>(positions.size() * secondsPerPosition * Rate);
  std::vector<int16_t> samples(frames * 2);
  renderer.Render(samples.data(), frames);

  EXPECT_EQ(std::count_if(samples.begin(), samples.end(),
                          [](int16_t s) { return s == 32767 || s == -32768; }),
            0)
      << "the mix of the nine channels never reaches the limits";
  std::set<int> measured;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (!measured.insert(positions[i]).second) continue;
    SCOPED_TRACE("pattern " + std::to_string(positions[i]));
    const auto from = static_cast<size_t>(i * secondsPerPosition * Rate) * 2;
    const auto to = static_cast<size_t>((i + 1) * secondsPerPosition * Rate) * 2;
    EXPECT_GT(LevelDb(samples, from, to), -30.0);
  }
  EXPECT_EQ(measured.size(), 12u);
}

}  // namespace

}  // namespace kelvaro
