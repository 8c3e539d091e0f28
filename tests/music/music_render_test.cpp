// music-render run as a user runs it: the tune of the data file in the current folder when it
// holds one, the built-in tune otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "music/tune_trailer.h"
#include "support/intro_fixture.h"
#include "support/scratch.h"

namespace kelvaro {
namespace {

using testing_support::ShellQuote;

constexpr const char* ToneScore =
    "instrument 0 sine\n"
    "  modulator mult=1 level=63\n"
    "  carrier   mult=1 level=0 attack=15 decay=0 sustain=0 release=15 hold=1\n"
    "channel 0 tone\n"
    "pattern 0 held\n"
    "  tone A4 (.)63\n"
    "order 0\n";

// The pitch of the left channel from 0.5 s to 1.5 s, by its zero crossings.
double Pitch(const std::vector<uint8_t>& wav) {
  constexpr size_t Rate = 49716;
  int crossings = 0;
  int16_t previous = 0;
  for (size_t frame = Rate / 2; frame < Rate * 3 / 2; ++frame) {
    const size_t at = 44 + frame * 4;
    if (at + 1 >= wav.size()) return -1;
    const auto sample = static_cast<int16_t>(wav[at] | wav[at + 1] << 8);
    crossings += frame > Rate / 2 && (previous < 0) != (sample < 0);
    previous = sample;
  }
  return crossings / 2.0;
}

TEST(MusicRender, PlaysTheDataFilesTuneWhenItHasOne) {
  testing_support::TempDir dir;
  std::ofstream(dir / "tone.score") << ToneScore;
  ASSERT_EQ(std::system((ShellQuote(HSC_COMPOSE) + " " + ShellQuote(dir / "tone.score") + " " +
                         ShellQuote(dir / "tone.cpp") + " " + ShellQuote(dir / "tone.hsc"))
                            .c_str()),
            0);
  const std::vector<uint8_t> tune = testing_support::ReadBytes(dir / "tone.hsc");
  const std::string render =
      "cd " + ShellQuote(dir.path().string()) + " && " + ShellQuote(MUSIC_RENDER) + " out.wav 2";

  std::vector<uint8_t> file = testing_support::MakeDataFile();
  testing_support::WriteBytes(dir / "kelvaro.exe", file);
  const auto builtIn = testing_support::RunShell(render, dir);
  ASSERT_EQ(builtIn.status, 0) << builtIn.err;
  EXPECT_EQ(builtIn.err, "");
  const double builtInPitch = Pitch(testing_support::ReadBytes(dir / "out.wav"));

  const std::vector<uint8_t> trailer = EncodeTuneTrailer(tune);
  file.insert(file.end(), trailer.begin(), trailer.end());
  testing_support::WriteBytes(dir / "kelvaro.exe", file);
  const auto own = testing_support::RunShell(render, dir);
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.err, "music-render: the tune of kelvaro.exe (15411 bytes)\n");
  EXPECT_NEAR(Pitch(testing_support::ReadBytes(dir / "out.wav")), 437.5, 5.0) << "A4";
  EXPECT_GT(std::abs(builtInPitch - 437.5), 5.0);

  // A trailer that checks out around a module the player would run off: the built-in tune.
  std::vector<uint8_t> unplayable = tune;
  unplayable[128 * 12] = 0x81;  // position 0 jumps onto the end mark at position 1
  const std::vector<uint8_t> badTrailer = EncodeTuneTrailer(unplayable);
  file.resize(DataFileBytes);
  file.insert(file.end(), badTrailer.begin(), badTrailer.end());
  testing_support::WriteBytes(dir / "kelvaro.exe", file);
  const auto refused = testing_support::RunShell(render, dir);
  ASSERT_EQ(refused.status, 0) << refused.err;
  EXPECT_NE(refused.err.find("the tune of kelvaro.exe is not played: order position 0 jumps"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Pitch(testing_support::ReadBytes(dir / "out.wav")), builtInPitch);
}

}  // namespace
}  // namespace kelvaro
