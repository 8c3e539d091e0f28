// Opl2Synth held against the library's own emulator under node: two chips fed the same writes,
// by hand or by the tune's player on its timer ticks, and their samples side by side.
#include <adplug/nemuopl.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "music/music.h"
#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"
#include "platform/opl2/opl2_synth.h"

namespace {

using kelvaro::platform::MusicEngine;
using kelvaro::platform::Opl2Synth;
using kelvaro::platform::TickedRenderer;

// Every write and reset goes to both chips, each on the chip (register bank) selected here; the
// library's samples go where the caller asks, the other's to fastOut.
class BothChips : public Copl {
 public:
  explicit BothChips(uint32_t rate) : library_(static_cast<int>(rate)), fast_(rate) {}
  void write(int reg, int val) override {
    library_.setchip(currChip);
    fast_.setchip(currChip);
    library_.write(reg, val);
    fast_.write(reg, val);
  }
  void init() override {
    library_.init();
    fast_.init();
    currChip = 0;
  }
  void update(short* buf, int samples) override {
    library_.update(buf, samples);
    fast_.update(fastOut, samples);
    fastOut += 2 * samples;
  }
  bool FirstBankOnly() const { return fast_.FirstBankOnly(); }

  short* fastOut = nullptr;

 private:
  CNemuopl library_;
  Opl2Synth fast_;
};

constexpr size_t MaxFrames = 8192;
alignas(16) int16_t samples[2 * 2 * MaxFrames];
std::unique_ptr<BothChips> chips;
std::unique_ptr<MusicEngine> engine;
std::unique_ptr<TickedRenderer> renderer;

}  // namespace

extern "C" {

// After oracle_render(n): the library's n stereo frames, then the fast synthesiser's.
int16_t* oracle_samples() {
  return samples;
}

void oracle_create(uint32_t sampleRate) {
  renderer.reset();
  engine.reset();
  chips = std::make_unique<BothChips>(sampleRate);
  engine = std::make_unique<MusicEngine>(*chips, sampleRate);
  renderer = std::make_unique<TickedRenderer>(*engine);
}

void oracle_write(int chip, int reg, int val) {
  chips->setchip(chip);
  chips->write(reg, val);
}

void oracle_reset() {
  chips->init();
}

void oracle_start_tune() {
  engine->Start(kelvaro::MusicModule, kelvaro::MusicModuleBytes, false, false);
}

void oracle_fade() {
  engine->FadeOut();
}

void oracle_stop() {
  engine->Stop();
}

// The timer ticks fall where they fall in the tune; without it they do nothing.
uint32_t oracle_render(uint32_t frames) {
  if (frames > MaxFrames) frames = MaxFrames;
  chips->fastOut = samples + 2 * frames;
  renderer->Render(samples, frames);
  return frames;
}

int oracle_first_bank_only() {
  return chips->FirstBankOnly() ? 1 : 0;
}

}  // extern "C"
