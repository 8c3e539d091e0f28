// The tune through a whole run of the intro on the virtual machine, every tick seen.
#include <gtest/gtest.h>

#include <algorithm>

#include "adplug/music_recording_opl.h"
#include "music/music.h"
#include "platform/adplug/music_engine.h"
#include "support/intro_fixture.h"

namespace kelvaro {

namespace {

using testing_support::RecordingOpl;

TEST(MusicInIntro, PlaysFromTheGraphicsModeToJustBeforeTheCredits) {
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes = testing_support::MakeDataFile();
  vm.TypeKeysAtFrame(0, {27});
  vm.frameDurationNs = 1000000000;  // one slow frame, so the tune plays for a while
  RecordingOpl opl;
  platform::MusicEngine engine(opl, 49716);
  vm.musicEngine = &engine;
  vm.onTimerTick = [&] {
    opl.tick = vm.TimerTicks();
    engine.Tick();
  };
  ASSERT_EQ(testing_support::RunIntroOn(vm), 0);
  EXPECT_FALSE(engine.Playing());

  ASSERT_FALSE(opl.writes.empty());
  EXPECT_EQ(opl.writes.front().reg, RecordingOpl::Reset);
  EXPECT_EQ(opl.writes.back().reg, RecordingOpl::Reset) << "silence is the last thing sent";
  EXPECT_EQ(opl.writes.front().tick, 0u) << "reset before the first tick";
  // The virtual clock's ticks played the tune.
  const auto keyOns = std::count_if(opl.writes.begin(), opl.writes.end(), [](const auto& w) {
    return w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20) != 0;
  });
  EXPECT_GT(keyOns, 0);
  const auto start = std::find(vm.log.begin(), vm.log.end(), "music start polling=0 chaining=0");
  const auto stop = std::find(vm.log.begin(), vm.log.end(), "music stop");
  EXPECT_LT(start, stop);
}

}  // namespace

}  // namespace kelvaro
