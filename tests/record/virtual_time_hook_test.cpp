// The virtual machine's time hook: the recorder samples the screen by it, so every stretch of
// virtual time must be announced once, in order, before its timer ticks run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/virtual/virtual_machine.h"

namespace kelvaro {

namespace {

TEST(VirtualTimeHook, AnnouncesEachStretchBeforeItsTicks) {
  platform::VirtualMachine vm;
  vm.frameDurationNs = 40'000'000;
  std::vector<std::string> events;
  vm.onTimePassing = [&](int64_t untilNs) {
    events.push_back("pass " + std::to_string(vm.NowNs()) + ".." + std::to_string(untilNs));
  };
  vm.onTimerTick = [&] { events.push_back("tick at " + std::to_string(vm.NowNs())); };
  vm.onFrame = [&](int frame) { events.push_back("frame " + std::to_string(frame)); };
  vm.Run([] {
    platform::clock().Delay(0);   // no time passes: no stretch
    platform::clock().Delay(50);  // the first tick falls at 54.9 ms: none yet
    platform::keyboard().KeyPressed();
    platform::clock().Delay(10);
  });
  const std::vector<std::string> expected = {
      "pass 0..50000000",         "frame 0", "pass 50000000..90000000",
      "tick at 90000000",  // the tick at 54.9 ms runs once the clock has passed it
      "pass 90000000..100000000",
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(vm.NowNs(), 100'000'000);
}

}  // namespace

}  // namespace kelvaro
