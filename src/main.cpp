// Entry point: the intro on the real machine. Arguments are not looked at.
#include "intro/intro.h"
#include "platform/sdl/sdl_machine.h"

int main() {
  kelvaro::platform::sdl::AttachRealMachine();
  kelvaro::StartIntroProcess();
}
