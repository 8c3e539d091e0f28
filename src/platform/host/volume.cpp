/*
 * Turns key presses into changes of a level and a mute, and scales samples by a percentage. Window
 * keys and terminal bytes share one character table, with the keypad matched by scancode first.
 * Each change ends by publishing one atomic value for the audio thread; the level and mute behind
 * it are plain fields, so changes must stay on one thread.
 */
#include "platform/host/volume.h"

#include <algorithm>

namespace kelvaro::platform {

namespace {

constexpr uint16_t KeypadMinusKey = 0x56;  // HID usages
constexpr uint16_t KeypadPlusKey = 0x57;

VolumeKey VolumeKeyOfCharacter(char32_t c) {
  switch (c) {
    case 'm':
    case 'M':
      return VolumeKey::Mute;
    case '+':
    case '=':
      return VolumeKey::Louder;
    case '-':
      return VolumeKey::Softer;
    default:
      return VolumeKey::None;
  }
}

}  // namespace

Volume::Volume(int percent, bool muted)
    : percent_(std::clamp(percent, 0, FullPercent)), muted_(muted) {
  Apply();
}

void Volume::Louder() {
  // While muted the level still moves, but the applied value stays 0 until the mute is lifted.
  percent_ = std::min(FullPercent, percent_ + StepPercent);
  Apply();
}

void Volume::Softer() {
  percent_ = std::max(0, percent_ - StepPercent);
  Apply();
}

void Volume::ToggleMute() {
  muted_ = !muted_;
  Apply();
}

void Volume::Change(VolumeKey key) {
  switch (key) {
    case VolumeKey::Mute:
      ToggleMute();
      return;
    case VolumeKey::Louder:
      Louder();
      return;
    case VolumeKey::Softer:
      Softer();
      return;
    case VolumeKey::None:
      return;
  }
}

void ScaleSamples(int16_t* samples, size_t count, int percent) {
  if (percent >= Volume::FullPercent) return;
  // For 0..99 the product fits an int; -5 at 50 gives -250 / 100 = -2.
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] * percent / 100);
}

VolumeKey VolumeKeyOf(const WindowKey& key) {
  if (key.ctrl || key.alt || key.rightAlt) return VolumeKey::None;
  if (key.scancode == KeypadPlusKey) return VolumeKey::Louder;
  if (key.scancode == KeypadMinusKey) return VolumeKey::Softer;
  return VolumeKeyOfCharacter(key.layoutCharacter);
}

std::vector<uint8_t> TakeVolumeKeys(const std::vector<uint8_t>& keys, Volume& volume) {
  std::vector<uint8_t> rest;
  for (size_t i = 0; i < keys.size(); ++i) {
    // The 0 and its scan code pass on together: Alt+X is 0, 0x2D, and 0x2D read alone would be
    // '-'. A 0 that ends the input passes by itself.
    if (keys[i] == 0) {
      rest.push_back(0);
      if (i + 1 < keys.size()) rest.push_back(keys[++i]);
      continue;
    }
    const VolumeKey key = VolumeKeyOfCharacter(keys[i]);
    if (key == VolumeKey::None) {
      rest.push_back(keys[i]);
    } else {
      volume.Change(key);
    }
  }
  return rest;
}

}  // namespace kelvaro::platform
