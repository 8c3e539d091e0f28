// The machine the intro runs on: one device of each kind, attached by the backend at start.
#pragma once

#include <cstdlib>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/music_player.h"
#include "platform/process.h"

namespace kelvaro::pc {
class Vga;
}

namespace kelvaro::platform {

struct Machine {
  Console* console = nullptr;
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  Memory* memory = nullptr;
  Files* files = nullptr;
  pc::Vga* vga = nullptr;
  MusicPlayer* music = nullptr;
  Process* process = nullptr;
};

void AttachMachine(const Machine& machine);
const Machine& CurrentMachine();

inline Console& console() {
  return *CurrentMachine().console;
}
inline Keyboard& keyboard() {
  return *CurrentMachine().keyboard;
}
inline Clock& clock() {
  return *CurrentMachine().clock;
}
inline Memory& memory() {
  return *CurrentMachine().memory;
}
inline Files& files() {
  return *CurrentMachine().files;
}
inline pc::Vga& vga() {
  return *CurrentMachine().vga;
}
inline MusicPlayer& music() {
  return *CurrentMachine().music;
}
inline Process& process() {
  return *CurrentMachine().process;
}

// Ends the process through the attached machine; it never comes back.
[[noreturn]] inline void ExitProcess(int status) {
  process().Exit(status);
  std::abort();
}

}  // namespace kelvaro::platform
