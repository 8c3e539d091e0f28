// Entry point: the intro on the real machine. Arguments are not looked at.
#include "intro/intro.h"
#include "platform/process.h"
#include "platform/sdl/sdl_machine.h"

int main() {
  try {
    const kelvaro::platform::sdl::RealMachine machine;
    kelvaro::StartIntroProcess();
  } catch (const kelvaro::platform::ProcessExit& exit) {
    // The machine is shut down by now: the unwinding destroyed it on the way here.
    return exit.status;
  }
  return 0;
}
