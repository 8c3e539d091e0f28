#include "platform/sdl/sdl_machine.h"

#include <SDL.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "platform/input/key_translation.h"
#include "platform/machine.h"
#include "platform/posix/data_file_lookup.h"
#include "platform/posix/heap_memory.h"
#include "platform/posix/host_process.h"
#include "platform/sdl/host_display.h"
#include "platform/sdl/quiet_libraries.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_frame.h"
#include "platform/sdl/sdl_music.h"
#include "platform/sdl/x_connection.h"
#include "platform/terminal/raw_terminal.h"
#include "platform/terminal/terminal_console.h"

namespace kelvaro::platform::sdl {

namespace {

static_assert(SDL_SCANCODE_A == HidKey::A && SDL_SCANCODE_Z == HidKey::Z);
static_assert(SDL_SCANCODE_RETURN == HidKey::Enter && SDL_SCANCODE_ESCAPE == HidKey::Escape);
static_assert(SDL_SCANCODE_F1 == HidKey::F1 && SDL_SCANCODE_F12 == HidKey::F12);
static_assert(SDL_SCANCODE_INSERT == HidKey::Insert && SDL_SCANCODE_UP == HidKey::Up);
static_assert(SDL_SCANCODE_KP_ENTER == HidKey::KeypadEnter && SDL_SCANCODE_PAUSE == HidKey::Pause);
static_assert(SDL_SCANCODE_LCTRL == HidKey::LeftCtrl && SDL_SCANCODE_RGUI == HidKey::RightGui);

// Input is looked at this often while a wait runs, so that a close ends it at once (a signal
// cuts the sleep short anyway); longer than a frame, so a frame's wait is a single sleep.
constexpr int64_t PumpIntervalNs = 20'000'000;

// The handler may run on any thread (libraries start their own), so the flag is a lock-free
// atomic rather than a sig_atomic_t, which is only safe on the thread that was interrupted.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnTerminationSignal(int signal) {
  pendingSignal.store(signal, std::memory_order_relaxed);
}

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void SleepUntil(int64_t deadlineNs) {
  const timespec until{static_cast<time_t>(deadlineNs / 1'000'000'000),
                       static_cast<long>(deadlineNs % 1'000'000'000)};
  // A signal cuts the sleep short; the caller looks at it and sleeps on if it must.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

void WriteStandardOutput(std::string_view bytes) {
  WriteAll(STDOUT_FILENO, bytes);
}

}  // namespace

class Host;

namespace {

class RealVga : public pc::Vga {
 public:
  explicit RealVga(Host& host) : host_(host) {}

 protected:
  void OnModeSet(uint8_t mode) override;

 private:
  Host& host_;
};

class RealKeyboard : public Keyboard {
 public:
  explicit RealKeyboard(Host& host) : host_(host) {}
  bool KeyPressed() override;
  uint8_t ReadKey() override;

 private:
  Host& host_;
};

class RealClock : public Clock {
 public:
  explicit RealClock(Host& host) : host_(host) {}
  void Delay(uint32_t milliseconds) override;

 private:
  Host& host_;
};

}  // namespace

class Host {
 public:
  explicit Host(bool preferTerminal)
      : console(ChooseTerminalOutput(::isatty(STDOUT_FILENO) == 1, std::getenv("TERM"),
                                     std::getenv("NO_COLOR")),
                WriteStandardOutput),
        vga(*this),
        keyboard(*this),
        clock(*this),
        display(preferTerminal) {}

  void Start() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // Break handling is off for good: a Ctrl-C from a terminal we do not read ends nothing.
    signal(SIGINT, SIG_IGN);
    // A reader that goes away must not end the process past the clean-up.
    signal(SIGPIPE, SIG_IGN);
    terminal.Enter(STDIN_FILENO, console.ResetBytes());
    music = OpenMusicPlayer();
  }

  Machine AsMachine() {
    return Machine{&console, &keyboard, &clock, &memory, &files, &vga, music.get(), &process};
  }

  void OnModeSet(uint8_t mode) {
    if (mode == pc::VideoMode::Graphics320x200x256) {
      // With neither window nor terminal the intro runs on, unseen; what the video back ends
      // say while the window opens (libwayland without XDG_RUNTIME_DIR) stays off the terminal.
      WatchXConnection();  // before and after: see there
      {
        const QuietStandardError quiet;
        display.Open();
      }
      if (display.IsOpen()) WatchXConnection();
    } else {
      display.Close();
      if (mode == pc::VideoMode::Text80x25) console.TextModeSet();
    }
  }

  // Looks at everything that may have happened: a signal, the window's events, typed keys.
  void Pump() {
    if (const int signal = pendingSignal.load(std::memory_order_relaxed))
      process.Exit(128 + signal);
    if (display.IsOpen()) PumpWindow();
    if (terminal.TakeResumed()) {
      // The shell wrote on the terminal while we were stopped.
      console.Repaint();
      display.Resumed();
    }
    // Once the loop has read its Escape, what is typed is left for the shell, as DOS left it.
    if (terminal.Active() && !loopOver) {
      const int64_t now = NowNs();
      decoder.Feed(terminal.ReadAvailable(), now);
      std::vector<uint8_t> typed;
      decoder.Decode(now, typed);
      keys.insert(keys.end(), typed.begin(), typed.end());
    }
  }

  bool KeyPressed() {
    SleepUntilPumping(pacer.NextSlot(NowNs()));
    display.Present(vga);
    Pump();
    return !keys.empty();
  }

  uint8_t ReadKey() {
    while (keys.empty()) {
      Pump();
      if (keys.empty()) SleepUntil(NowNs() + PumpIntervalNs);
    }
    const uint8_t key = keys.front();
    keys.pop_front();
    if (key == 27) loopOver = true;  // the only key that ends the loop; nothing is read after it
    return key;
  }

  void Delay(uint32_t milliseconds) {
    const int64_t deadline = NowNs() + static_cast<int64_t>(milliseconds) * 1'000'000;
    display.Present(vga);
    SleepUntilPumping(deadline);
  }

  // The one shutdown, whichever way the run ends.
  void Shutdown() {
    if (music) {
      music->Stop();
      music.reset();
    }
    display.Close();
    SDL_Quit();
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

  void PumpWindow() {
    SDL_Event event;
    bool exposed = false;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          process.Exit(0);
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) process.Exit(0);
          exposed = exposed || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
          break;
        case SDL_KEYDOWN:
          OnKeyDown(event.key);
          break;
        case SDL_TEXTINPUT:
          if (textAllowed) {
            const auto bytes = TranslateTextInput(event.text.text);
            keys.insert(keys.end(), bytes.begin(), bytes.end());
          }
          break;
        default:
          break;
      }
    }
    if (exposed) display.Repaint(vga);
  }

  void OnKeyDown(const SDL_KeyboardEvent& event) {
    const SDL_Scancode code = event.keysym.scancode;
    if (code == SDL_SCANCODE_F12 || code == SDL_SCANCODE_PRINTSCREEN) {
      // The window's own key: the intro never reads it.
      textAllowed = false;
      if (event.repeat == 0) screenshots.Take(CaptureScreen(vga, console.Screen()));
      return;
    }
    WindowKey key;
    key.scancode = static_cast<uint16_t>(event.keysym.scancode);
    const SDL_Keycode sym = event.keysym.sym;
    key.layoutCharacter = (sym & SDLK_SCANCODE_MASK) != 0 ? 0 : static_cast<char32_t>(sym);
    key.ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    key.alt = (event.keysym.mod & KMOD_LALT) != 0;
    key.rightAlt = (event.keysym.mod & KMOD_RALT) != 0;
    const WindowKeyResult result = TranslateWindowKey(key);
    // The text input of a press follows its key event; a press that has spoken drops it.
    textAllowed = !result.dropsText;
    if (result.toggleFullscreen) {
      if (event.repeat == 0) display.ToggleFullscreen();
      return;
    }
    keys.insert(keys.end(), result.bytes.begin(), result.bytes.end());
  }

 public:
  TerminalConsole console;
  RealVga vga;
  RealKeyboard keyboard;
  RealClock clock;
  HeapMemory memory;
  DataFileFiles files{DataFilePlacesOfThisProcess()};
  HostProcess process;
  std::unique_ptr<MusicPlayer> music;

 private:
  HostDisplay display;
  RawTerminal terminal;
  TerminalKeyDecoder decoder;
  std::deque<uint8_t> keys;
  bool textAllowed = true;
  bool loopOver = false;
  FramePacer pacer;
  ScreenshotWriter screenshots{
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }};
};

namespace {

void RealVga::OnModeSet(uint8_t mode) {
  host_.OnModeSet(mode);
}
bool RealKeyboard::KeyPressed() {
  return host_.KeyPressed();
}
uint8_t RealKeyboard::ReadKey() {
  return host_.ReadKey();
}
void RealClock::Delay(uint32_t milliseconds) {
  host_.Delay(milliseconds);
}

}  // namespace

RealMachine::RealMachine(bool preferTerminal) {
  // SDL would otherwise turn SIGINT and SIGTERM into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietSdlLog();
  host_ = std::make_unique<Host>(preferTerminal);
  host_->Start();
  AttachMachine(host_->AsMachine());
}

RealMachine::~RealMachine() {
  AttachMachine(Machine{});
  host_->Shutdown();
}

}  // namespace kelvaro::platform::sdl
