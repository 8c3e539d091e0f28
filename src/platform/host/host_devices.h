// The VGA, the keyboard and the clock of a host that answers them itself: each device hands
// its calls to the host's member of the same name.
#pragma once

#include <cstdint>

#include "pc/vga.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace kelvaro::platform {

template <class Host>
class HostVga : public pc::Vga {
 public:
  explicit HostVga(Host& host) : host_(host) {}

 protected:
  void OnModeSet(uint8_t mode) override { host_.OnModeSet(mode); }

 private:
  Host& host_;
};

template <class Host>
class HostKeyboard : public Keyboard {
 public:
  explicit HostKeyboard(Host& host) : host_(host) {}
  bool KeyPressed() override { return host_.KeyPressed(); }
  uint8_t ReadKey() override { return host_.ReadKey(); }

 private:
  Host& host_;
};

template <class Host>
class HostClock : public Clock {
 public:
  explicit HostClock(Host& host) : host_(host) {}
  void Delay(uint32_t milliseconds) override { host_.Delay(milliseconds); }

 private:
  Host& host_;
};

}  // namespace kelvaro::platform
