// Which display shows graphics mode on the desktop.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/sdl/window_display.h"

namespace kelvaro::platform::desktop {

enum class DisplayWish {
  Window,    // a window, else the terminal's picture
  Terminal,  // --terminal: the terminal's picture, else a window
};

// The first display of the wish's order that opens; none when none can show graphics mode
// here (no screen, and a terminal that shows no pictures): the intro then runs unseen.
// The window is made as window says.
std::unique_ptr<Display> OpenDisplay(DisplayWish wish, const sdl::WindowOptions& window = {});

}  // namespace kelvaro::platform::desktop
