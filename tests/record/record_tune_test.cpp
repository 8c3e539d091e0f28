// A data file's own tune in a recorder run: made with hsc-compose from a score of the test's
// own, it is what the sound track plays; a trailer that does not check out plays the built-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "music/tune_trailer.h"
#include "record_fixture.h"

namespace kelvaro::record_testing {
namespace {

// A4 held for half a pattern, then E5, on a pure sine: the pitch shows which tune plays.
constexpr const char* ToneScore =
    "instrument 0 sine\n"
    "  modulator mult=1 level=63\n"
    "  carrier   mult=1 level=0 attack=15 decay=0 sustain=0 release=15 hold=1\n"
    "channel 0 tone\n"
    "pattern 0 two\n"
    "  tone A4 (.)31 E5 (.)31\n"
    "order 0\n";

std::vector<uint8_t> ComposeToneTune(const testing_support::TempDir& dir) {
  std::ofstream(dir / "tone.score") << ToneScore;
  const std::string command = testing_support::ShellQuote(HSC_COMPOSE) + " " +
                              testing_support::ShellQuote(dir / "tone.score") + " " +
                              testing_support::ShellQuote(dir / "tone.cpp") + " " +
                              testing_support::ShellQuote(dir / "tone.hsc");
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ReadBytes(dir / "tone.hsc");
}

struct Sound {
  std::vector<uint8_t> bytes;
  std::vector<int16_t> left;  // the left channel's samples
};

Sound RecordSound(const std::vector<uint8_t>& trailer) {
  ScratchDir dir;
  std::vector<uint8_t> file = dir.DataFile();
  file.insert(file.end(), trailer.begin(), trailer.end());
  testing_support::WriteBytes(dir / "kelvaro.exe", file);
  // Escape after six seconds of animation: both notes sound before the fade.
  const record::RecordResult result = RecordIn(dir, {"--escape-at", "420", "--wav", "sound.wav"});
  EXPECT_EQ(result.status, 0);
  Sound sound;
  sound.bytes = ReadBytes(dir / "sound.wav");
  for (size_t at = 44; at + 3 < sound.bytes.size(); at += 4) {
    sound.left.push_back(static_cast<int16_t>(sound.bytes[at] | sound.bytes[at + 1] << 8));
  }
  return sound;
}

// The pitch of a stretch of samples by its zero crossings, in Hz.
double Pitch(const std::vector<int16_t>& left, double fromSeconds, double seconds) {
  const auto rate = static_cast<double>(record::SoundSampleRate);
  const auto begin = static_cast<size_t>(fromSeconds * rate);
  const auto end = std::min(left.size(), static_cast<size_t>((fromSeconds + seconds) * rate));
  int crossings = 0;
  for (size_t i = begin + 1; i < end; ++i) crossings += (left[i - 1] < 0) != (left[i] < 0);
  return crossings / 2.0 / seconds;
}

// The index one past the last sample that sounds.
size_t SoundEnd(const std::vector<int16_t>& left) {
  size_t end = left.size();
  while (end > 0 && left[end - 1] == 0) --end;
  return end;
}

int Peak(const std::vector<int16_t>& left, size_t begin, size_t end) {
  int peak = 0;
  for (size_t i = begin; i < end && i < left.size(); ++i) peak = std::max(peak, std::abs(left[i]));
  return peak;
}

TEST(RecordTune, TheDataFilesTunePlaysAndADamagedOneLeavesTheBuiltIn) {
  testing_support::TempDir scratch;
  const std::vector<uint8_t> tune = ComposeToneTune(scratch);
  ASSERT_EQ(tune.size(), 15411u);
  std::vector<uint8_t> damaged = EncodeTuneTrailer(tune);
  damaged[16 + 2000] ^= 0x01;
  // A trailer that checks out around a module the player would run off: position 0 jumps onto
  // the end mark at position 1, whose byte the player would take for a pattern number.
  std::vector<uint8_t> unplayable = tune;
  unplayable[128 * 12] = 0x81;
  // One that checks out whose first row sets instrument 255 of the player's table of 128.
  std::vector<uint8_t> badInstrument = tune;
  badInstrument[128 * 12 + 51 + 2] = 0x80;
  badInstrument[128 * 12 + 51 + 3] = 0xFF;

  const Sound own = RecordSound(EncodeTuneTrailer(tune));
  const Sound builtIn = RecordSound({});
  const Sound fallBack = RecordSound(damaged);
  const Sound refused = RecordSound(EncodeTuneTrailer(unplayable));
  ASSERT_GT(own.left.size(), 8u * record::SoundSampleRate);
  EXPECT_NE(own.bytes, builtIn.bytes);
  EXPECT_EQ(fallBack.bytes, builtIn.bytes) << "a trailer that does not check out is ignored";
  EXPECT_EQ(refused.bytes, builtIn.bytes) << "a module the player cannot play is not started";
  EXPECT_EQ(RecordSound(EncodeTuneTrailer(badInstrument)).bytes, builtIn.bytes)
      << "a module that sets an instrument past the player's table is not started";

  // The tune starts with the graphics mode; a row lasts two ticks, so E5 comes at about 3.5 s.
  size_t onset = 0;
  while (onset < own.left.size() && own.left[onset] == 0) ++onset;
  const double start = static_cast<double>(onset) / record::SoundSampleRate;
  EXPECT_NEAR(Pitch(own.left, start + 0.5, 2.5), 437.5, 6.0) << "A4, as the OPL2 tunes it";
  EXPECT_NEAR(Pitch(own.left, start + 4.0, 2.5), 655.0, 6.0) << "E5";
  EXPECT_GT(std::abs(Pitch(builtIn.left, start + 0.5, 2.5) - 437.5), 6.0);

  // The fade and the stop come at the same moments for any tune: both fall silent at the same
  // sample, and the own tune is faded to a whisper by then.
  const size_t end = SoundEnd(own.left);
  EXPECT_EQ(end, SoundEnd(builtIn.left)) << "the stop";
  EXPECT_EQ(own.left.size(), builtIn.left.size());
  const size_t rate = record::SoundSampleRate;
  ASSERT_GT(end, rate);
  EXPECT_LT(Peak(own.left, end - rate * 4 / 10, end) * 50, Peak(own.left, onset, onset + 3 * rate))
      << "the fade";
}

}  // namespace
}  // namespace kelvaro::record_testing
