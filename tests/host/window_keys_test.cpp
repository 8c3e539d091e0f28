/*
 * Checks how a key press in the window is shared out between the window and the intro.
 * TakeWindowKey changes the volume or the key queue itself and returns as a deed what the host
 * still has to do; PressWindowKey takes the same press and carries that deed out through the
 * display and a screenshot callback. The table runs both on the same input, so the deed returned
 * and the action done must agree.
 */
#include "platform/host/window_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/key_translation.h"

namespace kelvaro {

namespace {

using platform::WindowKey;
using platform::WindowKeyDeed;

constexpr uint16_t HidM = platform::HidKey::A + 12;
constexpr uint16_t HidPrintScreen = 0x46;

// Counts what the host's press asked of the window.
class FullscreenCounter : public platform::Display {
 public:
  bool Open() override { return true; }
  void Close() override {}
  void Present(const pc::Vga&) override {}
  void ToggleFullscreen() override { ++toggles; }
  int toggles = 0;
};

TEST(HostWindowKeys, TheWindowKeepsItsOwnKeysAndQueuesTheRest) {
  using namespace platform::HidKey;
  // A repeat must not act again: a second F12 would save another picture, and a held M would
  // switch the mute on and off. Its text is dropped all the same, so a held M leaves the queue
  // empty.
  const struct {
    const char* what;
    WindowKey key;
    bool repeat;
    const char* text;  // what the press types after it
    WindowKeyDeed deed;
    std::vector<uint8_t> queued;
    bool muted;
  } cases[] = {
      {"F12 saves the screen", {F12, 0}, false, "", WindowKeyDeed::Screenshot, {}, false},
      {"a held F12 saves it once", {F12, 0}, true, "", WindowKeyDeed::None, {}, false},
      {"Print Screen too", {HidPrintScreen, 0}, false, "", WindowKeyDeed::Screenshot, {}, false},
      {"M mutes and types nothing", {HidM, 'm'}, false, "m", WindowKeyDeed::None, {}, true},
      {"a held M does not flicker", {HidM, 'm'}, true, "m", WindowKeyDeed::None, {}, false},
      {"F11 switches fullscreen", {F11, 0}, false, "", WindowKeyDeed::ToggleFullscreen, {}, false},
      {"Escape goes to the intro", {Escape, 0x1B}, false, "", WindowKeyDeed::None, {27}, false},
      {"a letter's text goes to the intro",
       {A, 'a'},
       false,
       "a",
       WindowKeyDeed::None,
       {'a'},
       false},
  };
  for (const auto& c : cases) {
    platform::KeyQueue keys;
    platform::Volume volume(platform::Volume::FullPercent, false);
    EXPECT_EQ(platform::TakeWindowKey(c.key, c.repeat, keys, volume), c.deed) << c.what;
    // The text comes after the press, as from a real window. This shows whether TakeWindowKey told
    // the queue to drop it: the 'm' must vanish, the 'a' must arrive.
    keys.Type(c.text);
    std::vector<uint8_t> queued;
    while (!keys.Empty()) queued.push_back(keys.Pop());
    EXPECT_EQ(queued, c.queued) << c.what;
    EXPECT_EQ(volume.Muted(), c.muted) << c.what;

    // The same press done by the host: its deed, and no other.
    platform::KeyQueue pressKeys;
    // A new queue and volume, because the first press may have changed the others, as M does with
    // the mute.
    platform::Volume pressVolume(platform::Volume::FullPercent, false);
    FullscreenCounter display;
    int screenshots = 0;
    platform::PressWindowKey(c.key, c.repeat, pressKeys, pressVolume, &display,
                             [&] { ++screenshots; });
    EXPECT_EQ(screenshots, c.deed == WindowKeyDeed::Screenshot ? 1 : 0) << c.what;
    EXPECT_EQ(display.toggles, c.deed == WindowKeyDeed::ToggleFullscreen ? 1 : 0) << c.what;
  }
}

// F11 asks for a switch that needs a display, so the null pointer has to be checked before
// ToggleFullscreen is called on it. The key is still used up: nothing of it reaches the intro's
// queue.
TEST(HostWindowKeys, AFullscreenKeyWithNoDisplayOpenDoesNothing) {
  platform::KeyQueue keys;
  platform::Volume volume(platform::Volume::FullPercent, false);
  int screenshots = 0;
  platform::PressWindowKey({platform::HidKey::F11, 0}, false, keys, volume, nullptr,
                           [&] { ++screenshots; });
  EXPECT_EQ(screenshots, 0);
  EXPECT_TRUE(keys.Empty());
}

}  // namespace

}  // namespace kelvaro
