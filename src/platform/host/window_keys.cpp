/*
 * Sorts a window press into screenshot, volume or queued key, the first match winning.
 * TakeWindowKey changes the volume and the queue itself but only names a screenshot or fullscreen
 * switch. PressWindowKey then carries out the deed it names.
 */
#include "platform/host/window_keys.h"

#include <cstdint>

#include "platform/input/key_translation.h"

namespace kelvaro::platform {

namespace {

constexpr uint16_t PrintScreenKey = 0x46;  // its HID usage

}  // namespace

WindowKeyDeed TakeWindowKey(const WindowKey& key, bool repeat, KeyQueue& keys, Volume& volume) {
  if (key.scancode == HidKey::F12 || key.scancode == PrintScreenKey) {
    // Swallowed on repeats as well, though only the first press of a held key asks for a
    // screenshot.
    keys.Swallow();
    return repeat ? WindowKeyDeed::None : WindowKeyDeed::Screenshot;
  }
  if (const VolumeKey volumeKey = VolumeKeyOf(key); volumeKey != VolumeKey::None) {
    keys.Swallow();
    // Held down, the level goes on changing; the mute does not flicker.
    if (!repeat || volumeKey != VolumeKey::Mute) volume.Change(volumeKey);
    return WindowKeyDeed::None;
  }
  return keys.Press(key, repeat) ? WindowKeyDeed::ToggleFullscreen : WindowKeyDeed::None;
}

void PressWindowKey(const WindowKey& key, bool repeat, KeyQueue& keys, Volume& volume,
                    Display* display, const std::function<void()>& takeScreenshot) {
  switch (TakeWindowKey(key, repeat, keys, volume)) {
    case WindowKeyDeed::Screenshot:
      // Must hold a callable: an empty std::function throws here.
      takeScreenshot();
      break;
    case WindowKeyDeed::ToggleFullscreen:
      if (display) display->ToggleFullscreen();
      break;
    case WindowKeyDeed::None:
      break;
  }
}

}  // namespace kelvaro::platform
