// The fade between the player and the synthesiser: scales every total level the player sends.
#pragma once

#include <adplug/opl.h>

#include <array>
#include <cstdint>

namespace kelvaro::platform {

class FadeOpl : public Copl {
 public:
  explicit FadeOpl(Copl& synth);

  // Copl: what the player writes, passed on with the levels of the voices' outputs scaled.
  void write(int reg, int val) override;
  void init() override;
  void update(short* buf, int samples) override { synth_.update(buf, samples); }

  // Fade off at level 0; the levels go through unscaled again.
  void ResetFade();
  void BeginFade() { fading_ = true; }
  // The end of a tick: the levels of the previous step go out, then the next step is taken.
  void EndTick();

  bool Fading() const { return fading_; }
  uint8_t FadeLevel() const { return level_; }

 private:
  uint8_t Scaled(uint8_t value) const;
  void SendLevel(int offset);
  bool Audible(int offset) const;

  Copl& synth_;
  // The total level registers (0x40 + operator offset) as the player last wrote them.
  std::array<uint8_t, 0x16> levels_{};
  std::array<uint8_t, 9> connection_{};  // register 0xC0 + channel
  bool fading_ = false;
  bool resendDue_ = false;
  uint8_t level_ = 0;
};

}  // namespace kelvaro::platform
