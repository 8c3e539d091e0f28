// The player's loudness: a level in percent and a mute, changed by keys on the host's thread and
// read by the audio device's. It scales the samples after the music engine, so the tune's own
// fade is left as it is.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace kelvaro::platform {

enum class VolumeKey { None, Mute, Louder, Softer };

class Volume {
 public:
  static constexpr int FullPercent = 100;
  static constexpr int StepPercent = 10;

  Volume(int percent, bool muted);
  void Louder();  // by a step, up to full
  void Softer();  // by a step, down to nothing
  void ToggleMute();
  void Change(VolumeKey key);
  int Percent() const { return percent_; }
  bool Muted() const { return muted_; }
  // What the samples are scaled by now, in percent: 0 while muted. Any thread.
  int AppliedPercent() const { return applied_.load(std::memory_order_relaxed); }

 private:
  void Apply() { applied_.store(muted_ ? 0 : percent_, std::memory_order_relaxed); }

  int percent_;
  bool muted_;
  std::atomic<int> applied_{0};
};

// Scales 16-bit samples by percent (0..100) in integers, toward zero; at 100 they stay as they
// are, bit for bit.
void ScaleSamples(int16_t* samples, size_t count, int percent);

// The window's volume keys: M, + (or =) and - on the main keys or the keypad, without Ctrl or Alt.
VolumeKey VolumeKeyOf(const WindowKey& key);

// The volume keys among the key bytes typed on the terminal (m or M, + or =, -) applied to
// volume, and the other bytes; an extended key's scan code, after its 0, is never taken for one.
std::vector<uint8_t> TakeVolumeKeys(const std::vector<uint8_t>& keys, Volume& volume);

}  // namespace kelvaro::platform
