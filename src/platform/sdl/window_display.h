// The SDL2 window as a display, for the host that chooses one; SDL stays behind it.
#pragma once

#include <memory>

#include "platform/display.h"

namespace kelvaro::platform::sdl {

// The window, not open yet.
std::unique_ptr<Display> MakeWindowDisplay();

}  // namespace kelvaro::platform::sdl
