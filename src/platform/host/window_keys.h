// A press in the window of a host with screenshots and a volume: the screenshot keys (F12,
// Print Screen) and the volume keys are the window's own, with their text dropped; every other
// key goes to the queue the intro reads.
#pragma once

#include <functional>

#include "platform/display.h"
#include "platform/host/key_queue.h"
#include "platform/host/volume.h"

namespace kelvaro::platform {

enum class WindowKeyDeed {
  None,              // queued for the intro, or a volume change made
  Screenshot,        // the host saves the screen
  ToggleFullscreen,  // the host switches the window
};

WindowKeyDeed TakeWindowKey(const WindowKey& key, bool repeat, KeyQueue& keys, Volume& volume);

// TakeWindowKey with its deed done: takeScreenshot saves the screen, the display switches (when
// one is open).
void PressWindowKey(const WindowKey& key, bool repeat, KeyQueue& keys, Volume& volume,
                    Display* display, const std::function<void()>& takeScreenshot);

}  // namespace kelvaro::platform
