// Speed of the audio path, as seconds of audio made per second of CPU ("audio_s_per_cpu_s").
// BM_Synthesis is ours (player, fade layer, emulator, ticks at their sample positions);
// BM_SynthesisBareAdplug is AdPlug's HSC player straight on the same emulator.
#include <adplug/hsc.h>
#include <adplug/nemuopl.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "music/music.h"
#include "pc/timer_tick.h"
#include "platform/adplug/module_file.h"
#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"

namespace kelvaro {

namespace {

constexpr uint32_t Rate = 49716;
constexpr size_t Block = 1024;               // frames per audio callback
constexpr size_t FramesPerIteration = Rate;  // one second of audio

void BM_Synthesis(benchmark::State& state) {
  platform::MusicEngine engine(Rate);
  platform::TickedRenderer renderer(engine);
  engine.Start(MusicModule, MusicModuleBytes, false, false);
  std::vector<int16_t> buffer(Block * 2);
  for (auto _ : state) {
    for (size_t done = 0; done < FramesPerIteration; done += Block) {
      renderer.Render(buffer.data(), std::min(Block, FramesPerIteration - done));
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Synthesis)->Unit(benchmark::kMillisecond);

void BM_SynthesisBareAdplug(benchmark::State& state) {
  CNemuopl opl(Rate);
  ChscPlayer player(&opl);
  player.load("tune.hsc", platform::ModuleFileProvider("tune.hsc", MusicModule, MusicModuleBytes));
  std::vector<int16_t> buffer(Block * 2);
  // The same tick positions, in units of 1/TimerInputHz frame.
  const int64_t unitsPerTick = int64_t{Rate} * pc::TimerTickDivisor;
  int64_t untilTick = unitsPerTick;
  for (auto _ : state) {
    for (size_t done = 0; done < FramesPerIteration;) {
      size_t frames = std::min(Block, FramesPerIteration - done);
      done += frames;
      int16_t* out = buffer.data();
      while (frames > 0) {
        if (untilTick <= 0) {
          player.update();
          untilTick += unitsPerTick;
        }
        const auto toTick =
            static_cast<size_t>((untilTick + pc::TimerInputHz - 1) / pc::TimerInputHz);
        const size_t chunk = std::min(frames, toTick);
        opl.update(out, static_cast<int>(chunk));
        out += 2 * chunk;
        frames -= chunk;
        untilTick -= static_cast<int64_t>(chunk) * pc::TimerInputHz;
      }
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesisBareAdplug)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace kelvaro
