// The player's three calls, its tick and its fade, seen through a recording synthesiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "adplug/music_recording_opl.h"
#include "music/music.h"
#include "platform/adplug/music_engine.h"

namespace kelvaro {

namespace {

using testing_support::RecordingOpl;
using Write = RecordingOpl::Write;

constexpr int OrderOffset = 128 * 12, PatternOffset = OrderOffset + 51;
constexpr int CarrierLevel[9] = {0x43, 0x44, 0x45, 0x4B, 0x4C, 0x4D, 0x53, 0x54, 0x55};
constexpr int ModulatorLevel[9] = {0x40, 0x41, 0x42, 0x48, 0x49, 0x4A, 0x50, 0x51, 0x52};

// A one-pattern module: channel 0 frequency-modulated (carrier level 20 with key scaling,
// modulator 30), channel 1 additive (carrier 10, modulator 0), a note on both every 8 rows
// and, on channel 1 at row 20, the player's own volume effect (level 5 * 4 = 20).
std::vector<uint8_t> FixtureModule() {
  std::vector<uint8_t> m(PatternOffset + 64 * 9 * 2, 0);
  uint8_t* fm = &m[0];
  fm[0] = fm[1] = 0x21;  // sustained, multiple 1
  fm[2] = 0x40 | 20;     // key scale bits as the tracker stores them: the loader makes 01 of 11
  fm[3] = 30;
  fm[4] = fm[5] = 0xF2;
  fm[6] = fm[7] = 0x24;
  fm[8] = 0x0A;  // feedback 5, frequency modulation
  uint8_t* add = &m[12];
  add[0] = add[1] = 0x21;
  add[2] = 10;
  add[3] = 0;
  add[4] = add[5] = 0xF2;
  add[6] = add[7] = 0x24;
  add[8] = 0x01;  // additive
  m[OrderOffset] = 0;
  std::fill(m.begin() + OrderOffset + 1, m.begin() + PatternOffset, 0xFF);
  for (int row = 0; row < 64; row += 8) {
    m[PatternOffset + (row * 9 + 0) * 2] = 40;
    m[PatternOffset + (row * 9 + 1) * 2] = 45;
  }
  m[PatternOffset + (20 * 9 + 1) * 2 + 1] = 0xC5;
  return m;
}

struct Rig {
  RecordingOpl opl;
  platform::MusicEngine engine{opl, 49716};
  std::vector<uint8_t> module = FixtureModule();

  void Start() { engine.Start(module.data(), module.size(), false, false); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      ++opl.tick;
      engine.Tick();
    }
  }
  // Every value written to a register during a tick.
  std::vector<int> AllSent(uint64_t tick, int reg) const {
    std::vector<int> values;
    for (const auto& w : opl.During(tick)) {
      if (w.reg == reg) values.push_back(w.value);
    }
    return values;
  }
  // The last value written to a register during a tick, or -1.
  int Sent(uint64_t tick, int reg) const {
    int value = -1;
    for (const auto& w : opl.During(tick)) {
      if (w.reg == reg) value = w.value;
    }
    return value;
  }
};

TEST(MusicEngine, StartResetsAndLoadsTheInstrumentsBeforeTheFirstTick) {
  Rig rig;
  rig.Start();
  ASSERT_TRUE(rig.engine.Playing());
  ASSERT_FALSE(rig.opl.writes.empty());
  EXPECT_EQ(rig.opl.writes.front().reg, RecordingOpl::Reset);
  // Instruments 0..8 are in channels 0..8 (channel 0 and 1 from the fixture, the rest empty).
  EXPECT_EQ(rig.opl.registers[0xC0], 0x0A);
  EXPECT_EQ(rig.opl.registers[0xC1], 0x01);
  EXPECT_EQ(rig.opl.registers[0x23], 0x21);
  EXPECT_EQ(rig.opl.registers[0x43], 0xC0 | 20);
  EXPECT_EQ(rig.opl.registers[0x40], 30);
  EXPECT_EQ(rig.opl.registers[0x44], 10);
  EXPECT_EQ(rig.opl.registers[0xB0] & 0x20, 0) << "no key is on before the first tick";
  EXPECT_EQ(rig.engine.Position(), 0u);
  EXPECT_EQ(rig.engine.Row(), 0u);

  rig.Ticks(1);
  EXPECT_NE(rig.Sent(1, 0xB0) & 0x20, 0) << "row 0 plays on the first tick";
  EXPECT_NE(rig.Sent(1, 0xB1) & 0x20, 0);
  EXPECT_EQ(rig.engine.Row(), 1u);
  rig.Ticks(1);
  EXPECT_TRUE(rig.opl.During(2).empty()) << "two ticks a row: the second tick plays nothing";
}

TEST(MusicEngine, TicksDoNothingBeforeStart) {
  Rig rig;
  int previous = 0;
  rig.engine.SetPreviousTickHandler([&] { ++previous; });
  rig.Ticks(10);
  EXPECT_TRUE(rig.opl.writes.empty());
  EXPECT_EQ(previous, 10) << "an unhooked tick belongs to the previous handler";
}

TEST(MusicEngine, PollingAndChainingFlags) {
  struct Case {
    const char* what;
    bool polling, chaining;
    int previousPerTick;
  };
  const Case cases[] = {
      {"exclusive: the previous handler gets no ticks", false, false, 0},
      {"chaining: the previous handler gets every tick", false, true, 1},
      {"polling and chaining", true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    int previous = 0;
    rig.engine.SetPreviousTickHandler([&] { ++previous; });
    rig.engine.Start(rig.module.data(), rig.module.size(), c.polling, c.chaining);
    rig.Ticks(4);
    EXPECT_EQ(previous, 4 * c.previousPerTick);
    if (c.polling) {
      EXPECT_EQ(rig.engine.Row(), 0u) << "a polling player waits for the host";
    } else {
      EXPECT_EQ(rig.engine.Row(), 2u);
    }
  }
}

TEST(MusicEngine, RefusesAModuleTheLoaderCannotTake) {
  Rig rig;
  rig.module.resize(2738);  // one byte short of a single pattern
  rig.Start();
  EXPECT_FALSE(rig.engine.Playing());
  rig.Ticks(3);
  EXPECT_TRUE(rig.opl.writes.empty());
}

TEST(MusicEngine, FadeScalesTheLevelsOfTheVoicesOutputs) {
  Rig rig;
  rig.Start();
  rig.Ticks(5);
  const uint64_t fadeTick = rig.opl.tick;  // FadeOutMusic between this tick and the next
  rig.engine.FadeOut();
  rig.Ticks(70);

  EXPECT_EQ(rig.Sent(fadeTick + 1, 0x43), -1) << "the first tick after the call is unchanged";
  struct Case {
    int level;
    int fmCarrier, additiveCarrier, additiveModulator;
  };
  // 63 - floor((63 - t) * (63 - level) / 63), worked out by hand for t = 20, 10 and 0; from
  // row 20 on (tick 41) the volume effect has set t = 20 on both operators of channel 1.
  const Case cases[] = {
      {1, 21, 11, 1}, {10, 27, 19, 10}, {32, 42, 37, 32}, {50, 55, 55, 55}, {63, 63, 63, 63},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("fade level " + std::to_string(c.level));
    const uint64_t tick = fadeTick + 1 + c.level;  // level k is sent on the tick after it is set
    EXPECT_EQ(rig.Sent(tick, 0x43), 0xC0 | c.fmCarrier) << "key scale bits kept";
    EXPECT_EQ(rig.Sent(tick, 0x44), c.additiveCarrier);
    EXPECT_EQ(rig.Sent(tick, 0x41), c.additiveModulator);
  }
  for (uint64_t t = fadeTick + 1; t <= rig.opl.tick; ++t) {
    const int modulator = rig.Sent(t, 0x40);
    EXPECT_TRUE(modulator == -1 || modulator == 30) << "the FM modulator is never scaled";
  }
  EXPECT_EQ(rig.Sent(fadeTick + 65, 0x43), -1) << "nothing more to send once at the bottom";
  EXPECT_EQ(rig.engine.FadeLevel(), 63);
  EXPECT_TRUE(rig.engine.Fading());
  // Row 20 (its volume effect, level 20 on both operators) played on tick 41, fade level 35.
  // 63 - floor(43 * 28 / 63) = 63 - 19 = 44.
  EXPECT_EQ(rig.AllSent(41, 0x44), (std::vector<int>{44, 44})) << "the effect, then the resend";
  EXPECT_EQ(rig.AllSent(41, 0x41), (std::vector<int>{44, 44}));
  EXPECT_EQ(rig.engine.Row(), (75u / 2 + 1) % 64) << "the tune goes on while it fades";
}

TEST(MusicEngine, SecondFadeOutChangesNothing) {
  Rig once, twice;
  for (Rig* rig : {&once, &twice}) {
    rig->Start();
    rig->Ticks(3);
    rig->engine.FadeOut();
    rig->Ticks(20);
    if (rig == &twice) rig->engine.FadeOut();
    rig->Ticks(50);
  }
  EXPECT_EQ(once.opl.writes, twice.opl.writes);
  EXPECT_EQ(twice.engine.FadeLevel(), 63);
}

TEST(MusicEngine, StopSilencesLastAndOnlyOnce) {
  Rig rig;
  rig.Start();
  rig.Ticks(9);
  rig.engine.FadeOut();
  rig.Ticks(3);
  rig.engine.Stop();
  EXPECT_FALSE(rig.engine.Playing());
  ASSERT_EQ(rig.opl.writes.back().reg, RecordingOpl::Reset);
  EXPECT_TRUE(std::all_of(rig.opl.registers.begin(), rig.opl.registers.end(),
                          [](uint8_t r) { return r == 0; }));
  const size_t written = rig.opl.writes.size();
  rig.Ticks(100);
  rig.engine.Stop();
  EXPECT_EQ(rig.opl.writes.size(), written) << "no write after the silence, nor a second one";
}

TEST(MusicEngine, StartWhileFadingRestartsFromTheTopAtFullVolume) {
  Rig rig;
  rig.Start();
  rig.Ticks(40);
  rig.engine.FadeOut();
  rig.Ticks(30);
  rig.Start();
  EXPECT_FALSE(rig.engine.Fading());
  EXPECT_EQ(rig.engine.FadeLevel(), 0);
  EXPECT_EQ(rig.engine.Position(), 0u);
  EXPECT_EQ(rig.engine.Row(), 0u);
  EXPECT_EQ(rig.opl.registers[0x43], 0xC0 | 20);
  EXPECT_EQ(rig.opl.registers[0x44], 10);
  const uint64_t restart = rig.opl.tick;
  rig.Ticks(6);
  for (uint64_t t = restart + 1; t <= rig.opl.tick; ++t) {
    EXPECT_EQ(rig.Sent(t, 0x43), -1) << "no fade left over, tick " << t;
  }
  EXPECT_NE(rig.Sent(restart + 1, 0xB0) & 0x20, 0) << "row 0 on the first tick";
}

TEST(MusicEngine, TheTuneLoopsWithoutAPauseOrAnInstrumentReset) {
  uint64_t positions = 0;
  while (MusicModule[OrderOffset + positions] != 0xFF) ++positions;
  // Two ticks a row, 64 rows a position: row 0 comes back on this tick.
  const uint64_t loopTick = 1 + 2 * 64 * positions;

  RecordingOpl opl;
  platform::MusicEngine engine(opl, 49716);
  engine.Start(MusicModule, MusicModuleBytes, false, false);
  for (opl.tick = 1; opl.tick <= loopTick; ++opl.tick) {
    if (opl.tick == loopTick) {
      EXPECT_EQ(engine.Position(), positions) << "at the jump back";
    }
    engine.Tick();
  }
  EXPECT_EQ(engine.Position(), 0u);
  EXPECT_EQ(engine.Row(), 1u);
  // A key-off keeps the frequency bits of whatever the channel played last; only its key counts.
  auto normalised = [&](uint64_t tick) {
    auto writes = opl.During(tick);
    for (auto& w : writes) {
      w.tick = 0;
      if (w.reg >= 0xB0 && w.reg <= 0xB8 && (w.value & 0x20) == 0) w.value = 0;
    }
    return writes;
  };
  EXPECT_FALSE(normalised(1).empty());
  EXPECT_EQ(normalised(loopTick), normalised(1)) << "row 0 sounds the same the second time";
  EXPECT_TRUE(opl.During(loopTick - 1).empty()) << "the last row came two ticks before";
  for (const auto& w : opl.writes) {
    if (w.tick == 0) continue;
    EXPECT_NE(w.reg, RecordingOpl::Reset) << "tick " << w.tick;
    EXPECT_FALSE(w.reg >= 0xC0 && w.reg <= 0xC8) << "instrument change on tick " << w.tick;
  }
}

}  // namespace

}  // namespace kelvaro
