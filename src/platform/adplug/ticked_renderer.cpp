/*
 * Renders sound in chunks cut at timer ticks, so the engine ticks between frames. Time is counted
 * in units of which one frame takes TimerInputHz, keeping the rate exact in integers.
 */
#include "platform/adplug/ticked_renderer.h"

#include <algorithm>

#include "pc/timer_tick.h"
namespace kelvaro::platform {

TickedRenderer::TickedRenderer(MusicEngine& engine)
    : engine_(engine),
      unitsPerTick_(static_cast<int64_t>(engine.SampleRate()) * pc::TimerTickDivisor),
      untilTick_(unitsPerTick_) {}

void TickedRenderer::Render(int16_t* interleavedStereo, size_t frames) {
  while (frames > 0) {
    if (untilTick_ <= 0) {
      engine_.Tick();
      ++ticks_;
      // Adding keeps the overshoot: at 49716 Hz a tick lasts about 2730.67 frames, so ticks fall
      // 2730 or 2731 apart.
      untilTick_ += unitsPerTick_;
    }
    const auto framesToTick =
        static_cast<size_t>((untilTick_ + pc::TimerInputHz - 1) / pc::TimerInputHz);
    const size_t chunk = std::min(frames, framesToTick);
    engine_.Render(interleavedStereo, chunk);
    interleavedStereo += 2 * chunk;
    frames -= chunk;
    untilTick_ -= static_cast<int64_t>(chunk) * pc::TimerInputHz;
  }
}

}  // namespace kelvaro::platform
