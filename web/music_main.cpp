// The audio worklet's module: the music engine of the desktop build behind a few C functions,
// synthesising at the audio context's rate with the timer ticks at their sample positions.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"

namespace {

// The largest module the page hands over, and the longest render the worklet asks for.
constexpr size_t TransferBytes = 65536;
constexpr size_t MaxRenderFrames = TransferBytes / (2 * sizeof(int16_t));

alignas(16) uint8_t transfer[TransferBytes];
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

}  // extern "C"
