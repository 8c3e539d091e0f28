// The end of the process when the X display is lost under SDL: the server gone, the client
// killed (xkill), the window destroyed by another client.
#pragma once

#include <cstddef>
#include <string_view>

struct SDL_Window;

namespace kelvaro::platform::sdl {

// Replaces Xlib's last-resort handlers, which call exit() and so run clean-ups that touch the
// dead connection (and may spin for ever): the terminal is restored, one line naming the
// display goes to standard error, and the process ends at once with status 1. Does nothing
// without DISPLAY. Call it before SDL's video starts, so that a server that goes while the
// window opens is met too, and again once the window is open: SDL's start-up puts in its own
// handler for protocol errors, which ends in Xlib's.
void WatchXConnection();

// Whether the window is on an X display where no window manager of the EWMH kind runs (the kind
// that carries out SDL's fullscreen requests): kiosks and party screens run X without one.
bool OnUnmanagedX(SDL_Window* window);

// The line for standard error, into buffer (no allocation); returns its length.
size_t LostDisplayLine(std::string_view display, bool connectionLost, char* buffer, size_t size);

}  // namespace kelvaro::platform::sdl
