// Renders the engine's output with the timer ticks at their exact sample positions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/adplug/music_engine.h"

namespace kelvaro::platform {

// Tick n falls at n * 65536 / 1193182 s. It runs before the first frame that starts at or
// after that moment; the fraction is carried in integers, so no drift builds up.
class TickedRenderer {
 public:
  explicit TickedRenderer(MusicEngine& engine);
  void Render(int16_t* interleavedStereo, size_t frames);
  uint64_t Ticks() const { return ticks_; }

 private:
  MusicEngine& engine_;
  int64_t unitsPerTick_;  // in units of 1/1193182 frame
  int64_t untilTick_;
  uint64_t ticks_ = 0;
};

}  // namespace kelvaro::platform
