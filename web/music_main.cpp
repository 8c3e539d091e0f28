// The audio worklet's module: the music engine of the desktop build behind a few C functions,
// synthesising at the audio context's rate with the timer ticks at their sample positions.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"

namespace {

// The largest module the page hands over, and the longest render the worklet asks for.
constexpr size_t TransferBytes = 65536;
constexpr size_t MaxRenderFrames = TransferBytes / (2 * sizeof(int16_t));
constexpr size_t MaxFloatFrames = TransferBytes / (2 * sizeof(float));

alignas(16) uint8_t transfer[TransferBytes];
int16_t stereo[MaxFloatFrames * 2];
int peak = 0;  // the loudest sample since music_peak was last asked, 0..32768
std::unique_ptr<kelvaro::platform::MusicEngine> engine;
std::unique_ptr<kelvaro::platform::TickedRenderer> renderer;

}  // namespace

extern "C" {

// The buffer that takes the module before music_start and holds the samples after music_render.
uint8_t* music_buffer() {
  return transfer;
}

void music_create(uint32_t sampleRate) {
  renderer.reset();
  engine = std::make_unique<kelvaro::platform::MusicEngine>(sampleRate);
  renderer = std::make_unique<kelvaro::platform::TickedRenderer>(*engine);
}

void music_start(uint32_t size, int polling, int chaining) {
  if (size > TransferBytes) return;
  engine->Start(transfer, size, polling != 0, chaining != 0);
}

void music_fade() {
  engine->FadeOut();
}

void music_stop() {
  engine->Stop();
}

// Interleaved stereo 16-bit frames into the buffer; returns how many were made.
uint32_t music_render(uint32_t frames) {
  if (frames > MaxRenderFrames) frames = MaxRenderFrames;
  renderer->Render(reinterpret_cast<int16_t*>(transfer), frames);
  return frames;
}

// The same frames as the Web Audio graph takes them: the left channel's floats, then the
// right's, each sample / 32768, into the buffer; returns how many were made.
uint32_t music_render_float(uint32_t frames) {
  if (frames > MaxFloatFrames) frames = MaxFloatFrames;
  renderer->Render(stereo, frames);
  auto* left = reinterpret_cast<float*>(transfer);
  float* right = left + frames;
  for (uint32_t i = 0; i < frames; ++i) {
    left[i] = static_cast<float>(stereo[2 * i]) / 32768;
    right[i] = static_cast<float>(stereo[2 * i + 1]) / 32768;
    peak = std::max({peak, std::abs(static_cast<int>(stereo[2 * i])),
                     std::abs(static_cast<int>(stereo[2 * i + 1]))});
  }
  return frames;
}

// The loudest sample music_render_float has made since the last call, 0..32768.
int music_peak() {
  const int loudest = peak;
  peak = 0;
  return loudest;
}

}  // extern "C"
