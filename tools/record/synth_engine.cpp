/*
 * Puts a platform::MusicEngine behind the Synth interface by passing each call straight on, and
 * OpenSynth gives the caller ownership of the result.
 */
#include "platform/adplug/music_engine.h"
#include "synth.h"

namespace record {

namespace {

class EngineSynth : public Synth {
 public:
  explicit EngineSynth(uint32_t sampleRate) : engine_(sampleRate) {}
  // The reference points into this object, so it must not outlive it.
  platform::MusicPlayer& Player() override { return engine_; }
  void Tick() override { engine_.Tick(); }
  void Render(int16_t* interleavedStereo, size_t frames) override {
    engine_.Render(interleavedStereo, frames);
  }
  uint32_t SampleRate() const override { return engine_.SampleRate(); }

 private:
  platform::MusicEngine engine_;
};

}  // namespace

std::unique_ptr<Synth> OpenSynth(uint32_t sampleRate) {
  return std::make_unique<EngineSynth>(sampleRate);
}

}  // namespace record
