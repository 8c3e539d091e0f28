// The music module's synthesis in wasm, for bench/music-speed.mjs: the tune played as the
// worklet plays it (128-frame blocks, the timer ticks at their sample positions) on the library's
// emulator or on the synthesiser the module uses, which leaves out the second register bank.
#include <adplug/nemuopl.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "music/music.h"
#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"
#include "platform/opl2/opl2_synth.h"

namespace {
constexpr size_t BlockFrames = 128;
alignas(16) int16_t block[2 * BlockFrames];
}  // namespace

extern "C" {

// The built-in tune, for timing the page's own module on it.
const uint8_t* speed_tune() {
  return kelvaro::MusicModule;
}
uint32_t speed_tune_bytes() {
  return kelvaro::MusicModuleBytes;
}

// Renders the tune's first SECONDS at the rate; returns a sum of the samples, so that the two
// synthesisers can be seen to make the same.
uint32_t speed_render(int firstBank, uint32_t sampleRate, uint32_t seconds) {
  std::unique_ptr<Copl> synth;
  if (firstBank != 0) {
    synth = std::make_unique<kelvaro::platform::Opl2Synth>(sampleRate);
  } else {
    synth = std::make_unique<CNemuopl>(static_cast<int>(sampleRate));
  }
  kelvaro::platform::MusicEngine engine(*synth, sampleRate);
  kelvaro::platform::TickedRenderer renderer(engine);
  engine.Start(kelvaro::MusicModule, kelvaro::MusicModuleBytes, false, false);
  uint32_t sum = 0;
  for (uint64_t left = uint64_t{sampleRate} * seconds; left > 0;) {
    const size_t frames = left < BlockFrames ? static_cast<size_t>(left) : BlockFrames;
    renderer.Render(block, frames);
    for (size_t i = 0; i < 2 * frames; ++i) sum = sum * 31 + static_cast<uint16_t>(block[i]);
    left -= frames;
  }
  return sum;
}

}  // extern "C"
