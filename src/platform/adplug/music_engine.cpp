#include "platform/adplug/music_engine.h"

#include <adplug/hsc.h>

#include <cstring>
#include <utility>

#include "platform/adplug/fade_opl.h"
#include "platform/adplug/module_check.h"
#include "platform/adplug/module_file.h"
#include "platform/adplug/synthesiser.h"

namespace kelvaro::platform {

namespace {
// AdPlug picks its loader by the extension.
constexpr const char* ModuleName = "tune.hsc";
}  // namespace

// AdPlug's HSC player leaves its frequency shadows unset at a rewind, and the first key-off
// of each channel writes them out; zeroing them keeps every start's register writes the same.
class TunePlayer : public ChscPlayer {
 public:
  using ChscPlayer::ChscPlayer;
  void rewind(int subsong) override {
    std::memset(adl_freq, 0, sizeof adl_freq);
    std::memset(channel, 0, sizeof channel);
    ChscPlayer::rewind(subsong);
  }
};

MusicEngine::MusicEngine(uint32_t sampleRate)
    : sampleRate_(sampleRate),
      emulator_(MakeSynthesiser(sampleRate)),
      synth_(*emulator_),
      fade_(std::make_unique<FadeOpl>(synth_)),
      player_(std::make_unique<TunePlayer>(fade_.get())) {}

MusicEngine::MusicEngine(Copl& synth, uint32_t sampleRate)
    : sampleRate_(sampleRate),
      synth_(synth),
      fade_(std::make_unique<FadeOpl>(synth_)),
      player_(std::make_unique<TunePlayer>(fade_.get())) {}

MusicEngine::~MusicEngine() = default;

void MusicEngine::Start(const uint8_t* module, size_t size, bool polling, bool chaining) {
  Stop();
  fade_->ResetFade();
  // Loading rewinds the player: synthesiser reset, instruments 0..8 into channels 0..8,
  // position 0, row 0, and the first row due on the first tick.
  if (!player_->load(ModuleName, ModuleFileProvider(ModuleName, module, size))) return;
  polling_ = polling;
  chaining_ = chaining;
  playing_ = true;  // hooked last: the first tick finds everything in place
}

bool MusicEngine::CanPlay(const uint8_t* module, size_t size) const {
  return CheckHscModule({module, size}).empty();
}

void MusicEngine::FadeOut() {
  fade_->BeginFade();
}

void MusicEngine::Stop() {
  if (!playing_) return;
  playing_ = false;  // unhooked before the silence, so no tick can write after it
  // The synthesiser's reset clears every operator and channel register and also lets go of
  // the envelopes; zeros written to a running chip would freeze them where they stand.
  fade_->init();
}

void MusicEngine::SetPreviousTickHandler(std::function<void()> handler) {
  previousHandler_ = std::move(handler);
}

void MusicEngine::Tick() {
  if (!playing_) {
    if (previousHandler_) previousHandler_();
    return;
  }
  // A polling player leaves the due tick to the host's function 1, which this program never
  // calls: the intro starts the player with polling off.
  if (!polling_) PlayTick();
  if (chaining_ && previousHandler_) previousHandler_();
}

void MusicEngine::PlayTick() {
  player_->update();  // its end-of-song flag is of no interest: the order list loops
  fade_->EndTick();
}

void MusicEngine::Render(int16_t* interleavedStereo, size_t frames) {
  synth_.update(interleavedStereo, static_cast<int>(frames));
}

bool MusicEngine::Fading() const {
  return fade_->Fading();
}
uint8_t MusicEngine::FadeLevel() const {
  return fade_->FadeLevel();
}
unsigned MusicEngine::Position() const {
  return player_->getorder();
}
unsigned MusicEngine::Row() const {
  return player_->getrow();
}

}  // namespace kelvaro::platform
