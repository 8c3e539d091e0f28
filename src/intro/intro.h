// The whole program from start to exit.
#pragma once

#include <cstdint>

namespace kelvaro {

constexpr uint32_t PauseAfterFadeInMs = 500;
constexpr uint32_t PauseAfterTextModeMs = 500;
constexpr uint8_t EscapeKey = 27;

// Ends the process: status 0 after the credits, or earlier with a failure's status.
[[noreturn]] void RunIntro();

// The animation's start values: upright, unzoomed, in the middle, drifting down and right.
void StartAnimation();

// Reads one waiting key into lastKey, if there is one; never waits.
void PollKeyboard();

// Sets every piece of program state to what a new process starts with, then runs the intro.
[[noreturn]] void StartIntroProcess();

}  // namespace kelvaro
