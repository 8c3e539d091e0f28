// The real machine: the SDL2 window as the VGA, keys from the window and the terminal, the
// terminal as the text console, the host's clock, memory, files and process, the music player.
#pragma once

namespace kelvaro::platform::sdl {

// Builds the machine once and attaches it. From here on every way out of the process (exit,
// failure exit, window close, SIGTERM, SIGHUP) stops the music, closes the window and gives the
// terminal its settings and attributes back.
void AttachRealMachine();

}  // namespace kelvaro::platform::sdl
