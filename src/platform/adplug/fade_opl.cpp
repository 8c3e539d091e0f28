/*
 * Sits in front of the synthesiser and makes the player's music quieter step by step. Level writes
 * are remembered unscaled, so each fade step is computed from the player's own value and rounding
 * never builds up. EndTick belongs after the player's update, once per tick.
 */
#include "platform/adplug/fade_opl.h"

namespace kelvaro::platform {

namespace {

constexpr int MaxLevel = 63;

// Operator offset (0..0x15) to its channel, or -1 for the gaps in the register map.
constexpr int ChannelOf(int offset) {
  // Offset 0x0B is group 1, slot 3: the carrier of channel 3.
  const int group = offset / 8, slot = offset % 8;
  return slot < 6 ? group * 3 + slot % 3 : -1;
}
constexpr bool IsCarrier(int offset) {
  return offset % 8 >= 3;
}

}  // namespace

FadeOpl::FadeOpl(Copl& synth) : synth_(synth) {
  currType = synth.gettype();
}

void FadeOpl::init() {
  levels_.fill(0);
  connection_.fill(0);
  resendDue_ = false;
  synth_.init();
}

void FadeOpl::ResetFade() {
  fading_ = false;
  resendDue_ = false;
  level_ = 0;
}

bool FadeOpl::Audible(int offset) const {
  const int channel = ChannelOf(offset);
  if (channel < 0) return false;
  // A carrier is always heard; a modulator only when the connection adds it to the output.
  return IsCarrier(offset) || (connection_[channel] & 1) != 0;
}

uint8_t FadeOpl::Scaled(uint8_t value) const {
  const int t = value & MaxLevel;
  // Levels are attenuation, so 63 is the quietest. With t 20 and fade level 21 this gives 63 - 43
  // * 42 / 63 = 35.
  const int faded = MaxLevel - (MaxLevel - t) * (MaxLevel - level_) / MaxLevel;
  return static_cast<uint8_t>((value & 0xC0) | faded);
}

void FadeOpl::SendLevel(int offset) {
  const uint8_t value = levels_[offset];
  synth_.write(0x40 + offset, Audible(offset) ? Scaled(value) : value);
}

void FadeOpl::write(int reg, int val) {
  if (reg >= 0x40 && reg < 0x40 + static_cast<int>(levels_.size())) {
    levels_[reg - 0x40] = static_cast<uint8_t>(val);
    SendLevel(reg - 0x40);
    return;
  }
  if (reg >= 0xC0 && reg <= 0xC8) connection_[reg - 0xC0] = static_cast<uint8_t>(val);
  synth_.write(reg, val);
}

void FadeOpl::EndTick() {
  if (resendDue_) {
    for (int offset = 0; offset < static_cast<int>(levels_.size()); ++offset) {
      if (Audible(offset)) SendLevel(offset);
    }
    resendDue_ = false;
  }
  if (fading_ && level_ < MaxLevel) {
    ++level_;
    // Also set on the step to 63, so the next tick sends the final level before resending stops.
    resendDue_ = true;
  }
}

}  // namespace kelvaro::platform
