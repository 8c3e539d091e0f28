// The browser's machine: the page's canvas as the VGA and the text screen, keys from the page,
// the music in the page's audio worklet, the clock from the audio clock, and the data file from
// the page's folder in Emscripten's in-memory file system.
#pragma once

namespace kelvaro::platform::web {

// Builds a fresh machine, attaches it, runs program on it until it exits (its ProcessExit caught
// here, as main catches it on the desktop), shows the final screen, hands the status and the
// screen's text to the page and returns the status.
int RunOnWebMachine(void (*program)());

}  // namespace kelvaro::platform::web
