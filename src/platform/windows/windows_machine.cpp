#include "platform/windows/windows_machine.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "platform/host/frame_pacer.h"
#include "platform/host/host_devices.h"
#include "platform/host/key_queue.h"
#include "platform/host/volume.h"
#include "platform/host/window_keys.h"
#include "platform/input/key_translation.h"
#include "platform/machine.h"
#include "platform/posix/heap_memory.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_music.h"
#include "platform/sdl/window_display.h"
#include "platform/terminal/terminal_console.h"
#include "platform/windows/windows_files.h"

namespace kelvaro::platform::windows {

namespace {

// Input is looked at this often while a wait runs, so that a close ends it at once; longer
// than a frame, so a frame's wait is a single sleep.
constexpr int64_t PumpIntervalNs = 20'000'000;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepUntil(int64_t deadlineNs) {
  const int64_t now = NowNs();
  if (deadlineNs > now) std::this_thread::sleep_for(std::chrono::nanoseconds(deadlineNs - now));
}

// Standard output as the program was given it: a console it was started from, a file or a
// pipe; none for a double-click.
HANDLE StandardOutput() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) return output;
  // A windowed program started from a console is not given it: it asks for its parent's.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return nullptr;
  output = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  return output == INVALID_HANDLE_VALUE ? nullptr : output;
}

}  // namespace

class Host;

namespace {

// On DOS standard output is the console: the bytes go onto the text screen, which the window
// shows and the end of the run writes out.
class RealProcess : public Process {
 public:
  explicit RealProcess(pc::ModelConsole& console) : console_(console) {}
  void WriteStandardOutput(std::string_view bytes) override { console_.WriteStandardOutput(bytes); }
  [[noreturn]] void Exit(int status) override { throw ProcessExit{status}; }

 private:
  pc::ModelConsole& console_;
};

}  // namespace

class Host : DisplayEvents {
 public:
  explicit Host(const PlayerOptions& options)
      : options_(options),
        output_(StandardOutput()),
        console(TerminalOutput::Plain, [this](std::string_view bytes) { Write(bytes); }),
        vga(*this),
        keyboard(*this),
        clock(*this),
        process(console),
        volume(options.volumePercent, options.mute) {}

  void Start() {
    // Sleeps as short as a frame: Windows' default tick is 15.6 ms.
    timeBeginPeriod(1);
    // Break handling is off for good: a Ctrl-C in the console it came from ends nothing.
    SetConsoleCtrlHandler(nullptr, TRUE);
    music = sdl::OpenMusicPlayer(volume);
    // The window is the monitor: it shows the text mode as well, from the start.
    display_ = sdl::MakeWindowDisplay(options_.window);
    if (!display_->Open()) display_.reset();
  }

  Machine AsMachine() {
    return Machine{&console, &keyboard, &clock, &memory, &files, &vga, music.get(), &process};
  }

  void OnModeSet(uint8_t mode) {
    if (mode == pc::VideoMode::Text80x25) console.TextModeSet();
    Present();
  }

  // Looks at the window's events.
  void Pump() {
    if (display_) display_->Pump(vga, *this);
  }

  bool KeyPressed() {
    SleepUntilPumping(pacer.NextSlot(NowNs()));
    Present();
    Pump();
    return !keys.Empty();
  }

  uint8_t ReadKey() {
    while (keys.Empty()) {
      Pump();
      if (keys.Empty()) SleepUntil(NowNs() + PumpIntervalNs);
    }
    return keys.Pop();
  }

  void Delay(uint32_t milliseconds) {
    const int64_t deadline = NowNs() + static_cast<int64_t>(milliseconds) * 1'000'000;
    Present();
    SleepUntilPumping(deadline);
  }

  void Linger() {
    if (!display_ || closed_) return;
    // Keys typed while the last screen came were typed before it could be read.
    while (!keys.Empty()) keys.Pop();
    Present(true);
    while (keys.Empty() && !closed_ && display_) {
      display_->Pump(vga, *this);
      SleepUntil(NowNs() + PumpIntervalNs);
    }
  }

  // The one shutdown, whichever way the run ends.
  void Shutdown() {
    if (music) {
      music->Stop();
      music.reset();
    }
    if (display_) {
      display_->Close();
      display_.reset();
    }
    console.Finish();
    timeEndPeriod(1);
  }

 private:
  void SleepUntilPumping(int64_t deadline) {
    for (;;) {
      Pump();
      if (textPending_) Present();
      const int64_t now = NowNs();
      if (now >= deadline) return;
      SleepUntil(std::min(deadline, now + PumpIntervalNs));
    }
  }

  // The text screen is shown at most once a frame: the credits move every 3 ms, and each
  // showing draws the whole screen again.
  void Present(bool force = false) {
    if (!display_) return;
    if (vga.Mode() == pc::VideoMode::Graphics320x200x256) {
      display_->Present(vga);
      return;
    }
    const int64_t now = NowNs();
    if (!force && now - lastTextPresentNs_ < FramePacer::SlotOffsetNs(1)) {
      textPending_ = true;
      return;
    }
    lastTextPresentNs_ = now;
    textPending_ = false;
    display_->PresentText(console.Screen());
  }

  void Write(std::string_view bytes) {
    if (output_ == nullptr) return;
    DWORD written = 0;
    while (!bytes.empty() &&
           WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written > 0) {
      bytes.remove_prefix(written);
    }
  }

  void KeyDown(const WindowKey& key, bool repeat) override {
    PressWindowKey(key, repeat, keys, volume, display_.get(),
                   [this] { screenshots.Take(sdl::CaptureScreen(vga, console.Screen())); });
  }
  void TextTyped(std::string_view utf8) override { keys.Type(utf8); }
  void Closed() override {
    closed_ = true;
    process.Exit(0);
  }

  PlayerOptions options_;
  HANDLE output_;

 public:
  TerminalConsole console;
  HostVga<Host> vga;
  HostKeyboard<Host> keyboard;
  HostClock<Host> clock;
  HeapMemory memory;
  WindowsDataFileFiles files{WindowsDataFilePlacesOfThisProcess()};
  RealProcess process;
  // Before the music, which reads it until it is gone.
  Volume volume;
  std::unique_ptr<MusicPlayer> music;

 private:
  std::unique_ptr<Display> display_;
  KeyQueue keys;
  bool closed_ = false;
  int64_t lastTextPresentNs_ = 0;
  bool textPending_ = false;
  FramePacer pacer;
  sdl::ScreenshotWriter screenshots{[](const std::string& line) {
    // Standard error only where the program was given one (redirected, or under a console).
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    const std::string text = line + "\n";
    DWORD written = 0;
    if (errors != nullptr && errors != INVALID_HANDLE_VALUE) {
      WriteFile(errors, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
  }};
};

RealMachine::RealMachine(const PlayerOptions& options) {
  host_ = std::make_unique<Host>(options);
  host_->Start();
  AttachMachine(host_->AsMachine());
}

RealMachine::~RealMachine() {
  AttachMachine(Machine{});
  host_->Shutdown();
}

void RealMachine::Linger() {
  try {
    host_->Linger();
  } catch (const ProcessExit&) {
    // The window was closed: the wait is over.
  }
}

}  // namespace kelvaro::platform::windows
