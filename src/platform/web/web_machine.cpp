#include "platform/web/web_machine.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/text_screen.h"
#include "pc/vga.h"
#include "platform/adplug/module_check.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/host_devices.h"
#include "platform/host/key_queue.h"
#include "platform/machine.h"
#include "platform/posix/heap_memory.h"
#include "platform/posix/posix_files.h"
#include "platform/vga_text/text_raster.h"
#include "platform/web/web_display.h"
#include "platform/web/web_screen.h"

// The page's side, in page.js: the timeline clock, the audio worklet, the keys.
// clang-format off
EM_JS(double, kelvaro_host_now_ms, (), { return Module.kelvaroHost.nowMs(); });
EM_JS(void, kelvaro_host_music, (int command, const uint8_t* module, int size, int polling, int chaining), {
  Module.kelvaroHost.music(command, command === 0 ? HEAPU8.slice(module, module + size) : null,
                           polling !== 0, chaining !== 0);
});
EM_JS(int, kelvaro_host_next_key, (int* fields, char* text, int capacity), {
  const key = Module.kelvaroHost.nextKey();
  if (!key) return -1;
  HEAP32[fields >> 2] = key.hid;
  HEAP32[(fields >> 2) + 1] = key.layoutCharacter;
  HEAP32[(fields >> 2) + 2] = key.ctrl ? 1 : 0;
  HEAP32[(fields >> 2) + 3] = key.alt ? 1 : 0;
  HEAP32[(fields >> 2) + 4] = key.rightAlt ? 1 : 0;
  HEAP32[(fields >> 2) + 5] = key.repeat ? 1 : 0;
  return stringToUTF8(key.text, text, capacity);
});
EM_JS(void, kelvaro_host_finished, (int status, const char* text), {
  Module.kelvaroHost.finished(status, UTF8ToString(text));
});
// clang-format on

namespace kelvaro::platform::web {

namespace {

enum MusicCommand { MusicStart = 0, MusicFade = 1, MusicStop = 2 };

// Keys are looked at this often while a wait runs; longer than a frame, so that a frame's wait
// is a single sleep (each wake unwinds and rewinds the intro's stack).
constexpr double PumpIntervalMs = 20;
// Text changes are shown at most this often: the credits move every 3 ms.
constexpr double TextPresentIntervalMs = 1000.0 / 70;
// Waits are laid end to end, so that the browser's coarse timers do not stretch a run of short
// waits; behind by more than this (a stall, a hidden tab) the timeline starts again from now.
constexpr double MaxLagMs = 20;

class Host;

class WebConsole : public pc::ModelConsole {
 public:
  explicit WebConsole(Host& host) : host_(host) {}

 protected:
  void OnChanged() override;

 private:
  Host& host_;
};

// On DOS standard output is the console: the bytes go onto the text screen at the cursor.
class WebProcess : public Process {
 public:
  explicit WebProcess(WebConsole& console) : console_(console) {}
  void WriteStandardOutput(std::string_view bytes) override { console_.WriteStandardOutput(bytes); }
  [[noreturn]] void Exit(int status) override { throw ProcessExit{status}; }

 private:
  WebConsole& console_;
};

// The tune plays in the page's audio worklet, on the same engine as the desktop's; the three
// calls are messages to it, which it takes between two blocks of samples. A data file's tune is
// checked here as the desktop's engine checks it: the worklet would play whatever it is given.
class WebMusic : public MusicPlayer {
 public:
  bool CanPlay(const uint8_t* module, size_t size) const override {
    return CheckHscModule({module, size}).empty();
  }
  void Start(const uint8_t* module, size_t size, bool polling, bool chaining) override {
    kelvaro_host_music(MusicStart, module, static_cast<int>(size), polling, chaining);
  }
  void FadeOut() override { kelvaro_host_music(MusicFade, nullptr, 0, false, false); }
  void Stop() override { kelvaro_host_music(MusicStop, nullptr, 0, false, false); }
};

class Host {
 public:
  Host() : vga(*this), console(*this), keyboard(*this), clock(*this), process(console) {}

  Machine AsMachine() {
    return Machine{&console, &keyboard, &clock, &memory, &files, &vga, &music, &process};
  }

  void OnModeSet(uint8_t /*mode*/) {
    textDirty_ = true;
    Present();
  }
  void TextChanged() { textDirty_ = true; }

  bool KeyPressed() {
    WaitUntil(static_cast<double>(pacer_.NextSlot(NowNs())) / 1e6);
    Present();
    Pump();
    return !keys_.Empty();
  }

  uint8_t ReadKey() {
    while (keys_.Empty()) {
      Pump();
      if (keys_.Empty()) emscripten_sleep(static_cast<unsigned>(PumpIntervalMs));
    }
    return keys_.Pop();
  }

  void Delay(uint32_t milliseconds) {
    const double now = kelvaro_host_now_ms();
    if (now - timeline_ > MaxLagMs) timeline_ = now;
    timeline_ += milliseconds;
    Present();
    WaitUntil(timeline_);
  }

  // The last picture, the status and the screen's text for the page.
  void Finish(int status) {
    textDirty_ = true;
    Present(true);
    kelvaro_host_finished(status, ScreenText(console.Screen()).c_str());
  }

  HostVga<Host> vga;
  WebConsole console;
  HostKeyboard<Host> keyboard;
  HostClock<Host> clock;
  HeapMemory memory;
  PosixFiles files;
  WebProcess process;
  WebMusic music;

 private:
  static int64_t NowNs() { return std::llround(kelvaro_host_now_ms() * 1e6); }

  // Sleeps, letting the page run, until the timeline reaches deadlineMs; keys keep coming.
  void WaitUntil(double deadlineMs) {
    for (;;) {
      Pump();
      if (textDirty_) Present();
      const double now = kelvaro_host_now_ms();
      if (now >= deadlineMs) return;
      emscripten_sleep(
          static_cast<unsigned>(std::ceil(std::min(deadlineMs - now, PumpIntervalMs))));
    }
  }

  void Pump() {
    int fields[6];
    char text[32];
    for (int length; (length = kelvaro_host_next_key(fields, text, sizeof text)) >= 0;) {
      WindowKey key;
      key.scancode = static_cast<uint16_t>(fields[0]);
      key.layoutCharacter = static_cast<char32_t>(fields[1]);
      key.ctrl = fields[2] != 0;
      key.alt = fields[3] != 0;
      key.rightAlt = fields[4] != 0;
      if (keys_.Press(key, fields[5] != 0)) display_.ToggleFullscreen();
      // The text a press types comes with its key.
      if (length > 0) keys_.Type(std::string_view(text, static_cast<size_t>(length)));
    }
  }

  void Present(bool force = false) {
    if (vga.Mode() == pc::VideoMode::Graphics320x200x256) {
      display_.Present(vga);
      // Shown with the picture; else every pump of a wait would present the same frame again.
      textDirty_ = false;
      return;
    }
    if (!textDirty_) return;
    const double now = kelvaro_host_now_ms();
    if (!force && now - lastTextPresentMs_ < TextPresentIntervalMs) return;
    lastTextPresentMs_ = now;
    textDirty_ = false;
    pixels_.resize(TextRasterWidth * TextRasterHeight * 4);
    RenderText(ConsoleCharacterSet(), console.Screen(), pixels_.data());
    PresentOnCanvas(pixels_.data(), TextRasterWidth, TextRasterHeight);
  }

  KeyQueue keys_;
  WebDisplay display_;
  std::vector<uint8_t> pixels_;
  FramePacer pacer_;
  double timeline_ = -1e300;
  double lastTextPresentMs_ = -1e300;
  bool textDirty_ = true;
};

void WebConsole::OnChanged() {
  host_.TextChanged();
}

}  // namespace

int RunOnWebMachine(void (*program)()) {
  Host host;
  AttachMachine(host.AsMachine());
  int status = 0;
  try {
    program();
  } catch (const ProcessExit& exit) {
    status = exit.status;
  }
  host.Finish(status);
  AttachMachine(Machine{});
  return status;
}

}  // namespace kelvaro::platform::web
