#include "platform/desktop/desktop_machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/host/frame_pacer.h"
#include "platform/host/host_devices.h"
#include "platform/host/key_queue.h"
#include "platform/host/volume.h"
#include "platform/host/window_keys.h"
#include "platform/input/key_translation.h"
#include "platform/machine.h"
#include "platform/posix/data_file_lookup.h"
#include "platform/posix/heap_memory.h"
#include "platform/posix/host_loop.h"
#include "platform/posix/host_process.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_music.h"
#include "platform/terminal/raw_terminal.h"
#include "platform/terminal/terminal_console.h"

namespace kelvaro::platform::desktop {

namespace {

// Input is looked at this often while a wait runs, so that a close ends it at once (a signal
// cuts the sleep short anyway); longer than a frame, so a frame's wait is a single sleep.
constexpr int64_t PumpIntervalNs = 20'000'000;

void WriteStandardOutput(std::string_view bytes) {
  WriteAll(STDOUT_FILENO, bytes);
}

}  // namespace

class Host;

namespace {

// The audio device, opened when graphics mode is entered, once the display shows it: probing
// the sound systems takes longer than opening the window, and the tune starts only after.
class DeferredMusic : public MusicPlayer {
 public:
  explicit DeferredMusic(const Volume& volume) : volume_(volume) {}
  void Open() {
    if (!device_) device_ = sdl::OpenMusicPlayer(volume_);
  }
  void Start(const uint8_t* module, size_t size, bool polling, bool chaining) override {
    Open();
    device_->Start(module, size, polling, chaining);
  }
  void FadeOut() override {
    if (device_) device_->FadeOut();
  }
  void Stop() override {
    if (device_) device_->Stop();
  }

 private:
  const Volume& volume_;
  std::unique_ptr<MusicPlayer> device_;
};

}  // namespace

class Host : DisplayEvents {
 public:
  explicit Host(const PlayerOptions& options)
      : console(ChooseTerminalOutput(::isatty(STDOUT_FILENO) == 1, std::getenv("TERM"),
                                     std::getenv("NO_COLOR")),
                WriteStandardOutput),
        vga(*this),
        keyboard(*this),
        clock(*this),
        volume(options.volumePercent, options.mute),
        options_(options) {}

  void Start() {
    CatchTerminationSignals();
    terminal.Enter(STDIN_FILENO, console.ResetBytes());
  }

  Machine AsMachine() {
    return Machine{&console, &keyboard, &clock, &memory, &files, &vga, &music, &process};
  }

  void OnModeSet(uint8_t mode) {
    if (mode == pc::VideoMode::Graphics320x200x256) {
      // With no display at all the intro runs on, unseen.
      if (!display_) display_ = OpenDisplay(options_.wish, options_.window);
      // The mode's cleared screen at once, then the sound, which the tune waits for.
      Present();
      music.Open();
    } else {
      CloseDisplay();
      if (mode == pc::VideoMode::Text80x25) console.TextModeSet();
    }
  }

  // Looks at everything that may have happened: a signal, the window's events, typed keys.
  void Pump() {
    if (const int signal = PendingTerminationSignal()) process.Exit(128 + signal);
    if (display_) display_->Pump(vga, *this);
    if (terminal.TakeResumed()) {
      // The shell wrote on the terminal while we were stopped.
      console.Repaint();
      if (display_) display_->Resumed();
    }
    // Once the loop has read its Escape, what is typed is left for the shell, as DOS left it.
    if (terminal.Active() && !loopOver) {
      const int64_t now = NowNs();
      decoder.Feed(terminal.ReadAvailable(), now);
      std::vector<uint8_t> typed;
      decoder.Decode(now, typed);
      keys.Push(TakeVolumeKeys(typed, volume));
    }
  }

  bool KeyPressed() {
    SleepUntilPumping(pacer.NextSlot(NowNs()));
    Present();
    Pump();
    // As the user would have pressed it just now: behind the keys that came before.
    if (options_.escapeFrame && polls_++ == *options_.escapeFrame) keys.Push({27});
    return !keys.Empty();
  }

  uint8_t ReadKey() {
    while (keys.Empty()) {
      Pump();
      if (keys.Empty()) SleepUntil(NowNs() + PumpIntervalNs);
    }
    const uint8_t key = keys.Pop();
    if (key == 27) loopOver = true;  // the only key that ends the loop; nothing is read after it
    return key;
  }

  void Delay(uint32_t milliseconds) {
    const int64_t deadline = NowNs() + static_cast<int64_t>(milliseconds) * 1'000'000;
    Present();
    SleepUntilPumping(deadline);
  }

  bool KeyWithin(uint32_t milliseconds) {
    const int64_t deadline = NowNs() + static_cast<int64_t>(milliseconds) * 1'000'000;
    for (;;) {
      Pump();
      if (terminal.Active() && !terminal.ReadAvailable().empty()) return true;
      const int64_t now = NowNs();
      if (now >= deadline) return false;
      SleepUntil(std::min(deadline, now + PumpIntervalNs));
    }
  }

  bool WindowClosed() const { return windowClosed_; }

  // The one shutdown, whichever way the run ends.
  void Shutdown() {
    music.Stop();
    CloseDisplay();
    console.Finish();
    terminal.Restore();
  }

 private:
  void SleepUntilPumping(int64_t deadline) {
    for (;;) {
      Pump();
      const int64_t now = NowNs();
      if (now >= deadline) return;
      SleepUntil(std::min(deadline, now + PumpIntervalNs));
    }
  }

  void Present() {
    if (display_) display_->Present(vga);
  }

  void CloseDisplay() {
    if (!display_) return;
    display_->Close();
    display_.reset();
  }

  void KeyDown(const WindowKey& key, bool repeat) override {
    PressWindowKey(key, repeat, keys, volume, display_.get(),
                   [this] { screenshots.Take(sdl::CaptureScreen(vga, console.Screen())); });
  }
  void TextTyped(std::string_view utf8) override { keys.Type(utf8); }
  void Closed() override {
    windowClosed_ = true;
    process.Exit(0);
  }

 public:
  TerminalConsole console;
  HostVga<Host> vga;
  HostKeyboard<Host> keyboard;
  HostClock<Host> clock;
  HeapMemory memory;
  DataFileFiles files{DataFilePlacesOfThisProcess()};
  HostProcess process{files};
  // Before the music, which reads it until it is gone.
  Volume volume;
  DeferredMusic music{volume};

 private:
  PlayerOptions options_;
  int64_t polls_ = 0;
  bool windowClosed_ = false;
  std::unique_ptr<Display> display_;
  RawTerminal terminal;
  TerminalKeyDecoder decoder;
  KeyQueue keys;
  bool loopOver = false;
  FramePacer pacer;
  sdl::ScreenshotWriter screenshots{
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }};
};

RealMachine::RealMachine(const PlayerOptions& options) {
  host_ = std::make_unique<Host>(options);
  host_->Start();
  AttachMachine(host_->AsMachine());
}

bool RealMachine::WindowClosed() const {
  return host_->WindowClosed();
}

bool RealMachine::KeyWithin(uint32_t milliseconds) {
  return host_->KeyWithin(milliseconds);
}

RealMachine::~RealMachine() {
  AttachMachine(Machine{});
  host_->Shutdown();
}

}  // namespace kelvaro::platform::desktop
