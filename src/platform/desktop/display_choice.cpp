/*
 * Gets a display open by trying two makers in the wished order, so the wish sets a preference and
 * the other kind stays as the fallback.
 */
#include "platform/desktop/display_choice.h"

#include <array>

#include "platform/chafa/terminal_video.h"
#include "platform/sdl/window_display.h"

namespace kelvaro::platform::desktop {

namespace {

using MakeDisplay = std::unique_ptr<Display> (*)(const sdl::WindowOptions&);

std::unique_ptr<Display> MakeTerminalDisplay(const sdl::WindowOptions& /*window*/) {
  return chafa::MakeTerminalDisplay();
}

// Every display, in the order it is tried for each wish.
std::array<MakeDisplay, 2> Order(DisplayWish wish) {
  switch (wish) {
    case DisplayWish::Terminal:
      return {MakeTerminalDisplay, sdl::MakeWindowDisplay};
    case DisplayWish::Window:
      break;
  }
  return {sdl::MakeWindowDisplay, MakeTerminalDisplay};
}

}  // namespace

std::unique_ptr<Display> OpenDisplay(DisplayWish wish, const sdl::WindowOptions& window) {
  for (const MakeDisplay make : Order(wish)) {
    // The null check must come before Open; a display that fails to open is destroyed here, before
    // the next one is made.
    if (std::unique_ptr<Display> display = make(window); display && display->Open()) return display;
  }
  return nullptr;
}

}  // namespace kelvaro::platform::desktop
