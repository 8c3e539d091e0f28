// The player's options on the built program with no display: the intro runs unseen, ends its
// animation by --escape-after, and plays its sound through SDL's disk audio driver into a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace kelvaro {

namespace {

using testing_support::ShellQuote;

// A second of the device's stereo 16-bit sound at the OPL2's rate, at the least.
constexpr size_t SecondOfSoundBytes = 49716 * 4;

TEST(Player, VolumeZeroAndMuteAreSilentOnTheAudioDeviceAndTheDefaultIsNot) {
  const testing_support::TempDir dir("kelvaro-volume");
  const struct {
    const char* name;
    const char* options;
    bool silent;
  } runs[] = {
      {"default", "", false},
      {"volume-0", "--volume 0", true},
      {"mute", "--mute", true},
      {"volume-1", "--volume=1", false},
  };
  // All at once: each takes its own real time, most of it the credits. Under the sanitizers,
  // the leaks found at exit lie in the libraries SDL loads at run time for its audio and
  // unloads again, so that no suppression can name them.
  std::string script;
  for (const auto& run : runs) {
    const std::string base = dir / run.name;
    script +=
        "(env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 "
        "KELVARO_TERMINAL=none KELVARO_DATA=" +
        ShellQuote(KELVARO_DATA_FILE) +
        " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + ShellQuote(base + ".raw") + " " +
        ShellQuote(KELVARO_BINARY) + " --escape-after 0.5 " + run.options + " </dev/null >" +
        ShellQuote(base + ".out") + " 2>&1; echo $? >" + ShellQuote(base + ".status") + ") & ";
  }
  testing_support::RunShell(script + "wait", dir);
  for (const auto& run : runs) {
    const std::string base = dir / run.name;
    const std::vector<uint8_t> status = testing_support::ReadBytes(base + ".status");
    EXPECT_EQ(std::string(status.begin(), status.end()), "0\n") << run.name;
    const std::vector<uint8_t> out = testing_support::ReadBytes(base + ".out");
    EXPECT_NE(std::string(out.begin(), out.end()).find("Code by: Tovemark."), std::string::npos)
        << run.name << ": the animation ended by itself and the credits came";
    const std::vector<uint8_t> sound = testing_support::ReadBytes(base + ".raw");
    EXPECT_GE(sound.size(), SecondOfSoundBytes) << run.name << ": the device played";
    const bool silent = std::all_of(sound.begin(), sound.end(), [](uint8_t b) { return b == 0; });
    EXPECT_EQ(silent, run.silent) << run.name;
  }
}

}  // namespace

}  // namespace kelvaro
