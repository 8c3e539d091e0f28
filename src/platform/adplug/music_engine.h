// The music player of both machines: AdPlug's HSC player, our fade, and an OPL2 synthesiser
// (AdPlug's Nuked OPL3 emulator, which stays in its OPL2 mode, unless a test brings its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/music_player.h"

class Copl;
class ChscPlayer;

namespace kelvaro::platform {

class FadeOpl;

class MusicEngine : public MusicPlayer {
 public:
  // Synthesises with the emulator at this rate (49716 Hz is the OPL2's own).
  explicit MusicEngine(uint32_t sampleRate);
  // Drives the given synthesiser instead; Render asks it for the samples.
  MusicEngine(Copl& synth, uint32_t sampleRate);
  ~MusicEngine() override;
  MusicEngine(const MusicEngine&) = delete;
  MusicEngine& operator=(const MusicEngine&) = delete;

  // Functions 0, 3 and 2 of the player.
  void Start(const uint8_t* module, size_t size, bool polling, bool chaining) override;
  void FadeOut() override;
  void Stop() override;
  // The check kelvaro-pack makes (module_check.h).
  bool CanPlay(const uint8_t* module, size_t size) const override;

  // One timer tick (the 1Ch handler): plays the tune while hooked, and passes the tick on to
  // the previous handler when chaining or not hooked.
  void Tick();
  void SetPreviousTickHandler(std::function<void()> handler);

  // Synthesises interleaved stereo frames.
  void Render(int16_t* interleavedStereo, size_t frames);
  uint32_t SampleRate() const { return sampleRate_; }

  bool Playing() const { return playing_; }
  bool Fading() const;
  uint8_t FadeLevel() const;
  // After a Start: the order position and row that the next played row comes from.
  unsigned Position() const;
  unsigned Row() const;

 private:
  void PlayTick();

  uint32_t sampleRate_;
  std::unique_ptr<Copl> emulator_;  // only when the engine owns its synthesiser
  Copl& synth_;
  std::unique_ptr<FadeOpl> fade_;
  std::unique_ptr<ChscPlayer> player_;
  std::function<void()> previousHandler_;
  bool playing_ = false;
  bool polling_ = false;
  bool chaining_ = false;
};

}  // namespace kelvaro::platform
