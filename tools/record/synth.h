// The FM synthesiser the recorder drives from the virtual timer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/music_player.h"

namespace record {

class Synth {
 public:
  virtual ~Synth() = default;
  virtual platform::MusicPlayer& Player() = 0;
  virtual void Tick() = 0;  // one timer tick of the player
  virtual void Render(int16_t* interleavedStereo, size_t frames) = 0;
  virtual uint32_t SampleRate() const = 0;
};

// Empty when this build has no synthesiser; the sound is then silence at the asked rate.
std::unique_ptr<Synth> OpenSynth(uint32_t sampleRate);

}  // namespace record
