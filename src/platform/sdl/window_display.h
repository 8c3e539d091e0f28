// The SDL2 window as a display, for the host that chooses one; SDL stays behind it.
#pragma once

#include <memory>

#include "platform/display.h"

namespace kelvaro::platform::sdl {

struct WindowOptions {
  int scale = 0;  // the window this many times 320x240; 0 for the default, from the desktop's size
  bool fullscreen = false;  // fullscreen from the start
  bool crt = false;         // the picture with a VGA monitor's scanlines (picture/crt_scaler.h)
};

// The window, not open yet.
std::unique_ptr<Display> MakeWindowDisplay(const WindowOptions& options = {});

}  // namespace kelvaro::platform::sdl
