// Entry point. Until the real machine lands: host files, memory and process, a screenless VGA,
// no keyboard input beyond an immediate Escape.
#include <chrono>
#include <thread>

#include "intro/intro.h"
#include "platform/machine.h"
#include "platform/posix/heap_memory.h"
#include "platform/posix/host_process.h"
#include "platform/posix/posix_files.h"
#include "platform/text_screen.h"

namespace {

class EscapeKeyboard : public platform::Keyboard {
 public:
  bool KeyPressed() override { return true; }
  uint8_t ReadKey() override { return 27; }
};

class SleepClock : public platform::Clock {
 public:
  void Delay(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

class SilentMusic : public platform::MusicPlayer {
 public:
  void Start(const uint8_t*, size_t, bool, bool) override {}
  void FadeOut() override {}
  void Stop() override {}
};

}  // namespace

int main() {
  static platform::ModelConsole console;
  static EscapeKeyboard keyboard;
  static SleepClock clock;
  static platform::HeapMemory memory;
  static platform::PosixFiles files;
  static platform::Vga vga;
  static SilentMusic music;
  static platform::HostProcess process;
  platform::AttachMachine({&console, &keyboard, &clock, &memory, &files, &vga, &music, &process});
  StartIntroProcess();
}
