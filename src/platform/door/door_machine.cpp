#include "platform/door/door_machine.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "platform/door/door_console.h"
#include "platform/door/door_display.h"
#include "platform/door/drop_file.h"
#include "platform/door/telnet_filter.h"
#include "platform/host/frame_pacer.h"
#include "platform/host/host_devices.h"
#include "platform/input/key_translation.h"
#include "platform/machine.h"
#include "platform/posix/data_file_lookup.h"
#include "platform/posix/heap_memory.h"
#include "platform/posix/host_loop.h"
#include "platform/posix/host_process.h"

namespace kelvaro::platform::door {

namespace {

// Input is looked at this often while a wait runs, so that a hang-up ends it at once; longer
// than a frame, so that a frame's wait is one sleep.
constexpr int64_t PumpIntervalNs = 20'000'000;
// How long the end may wait for a slow link to take the closing's last bytes.
constexpr int64_t FinishTimeoutNs = 3'000'000'000;

// A caller has no synthesiser.
class SilentMusic : public MusicPlayer {
 public:
  void Start(const uint8_t*, size_t, bool, bool) override {}
  void FadeOut() override {}
  void Stop() override {}
};

}  // namespace

class DoorHost;

class DoorHost {
 public:
  explicit DoorHost(const DoorSettings& settings)
      : settings_(settings),
        connection_(settings.in, settings.out),
        link_([this](const char* data, size_t size) { return connection_.Write(data, size); },
              settings.baud),
        encoder_({settings.ice, settings.utf8}),
        console(settings.ansi, settings.utf8, encoder_.Pen()),
        vga(*this),
        keyboard(*this),
        clock(*this) {}

  void Start() { CatchTerminationSignals(); }

  Machine AsMachine() {
    return Machine{&console, &keyboard, &clock, &memory, &files, &vga, &music, &process};
  }

  void OnModeSet(uint8_t mode) {
    if (mode == pc::VideoMode::Graphics320x200x256) {
      // A caller without ANSI sees no picture.
      if (settings_.ansi && !display_) {
        display_ = std::make_unique<DoorDisplay>(
            DoorScreen{&link_, &encoder_, settings_.columns, settings_.rows}, NowNs);
        display_->Open();
      }
    } else {
      CloseDisplay();
      if (mode == pc::VideoMode::Text80x25) console.TextModeSet();
    }
  }

  void Pump() {
    if (const int signal = PendingTerminationSignal()) {
      hungUp_ = signal == SIGHUP;
      process.Exit(128 + signal);
    }
    std::string typed;
    if (!connection_.Read(typed) || link_.Broken()) {
      hungUp_ = true;
      process.Exit(0);
    }
    // Once the loop has read its Escape, nothing more is read, as DOS left it.
    if (!loopOver_ && !typed.empty()) {
      decoder_.Feed(filter_.Filter(typed), NowNs());
    }
    if (!loopOver_) {
      std::vector<uint8_t> decoded;
      decoder_.Decode(NowNs(), decoded);
      keys_.insert(keys_.end(), decoded.begin(), decoded.end());
    }
    SendPending();
  }

  bool KeyPressed() {
    SleepUntilPumping(pacer_.NextSlot(NowNs()));
    if (display_) display_->Present(vga);
    Pump();
    if (settings_.escapeFrame && polls_++ == *settings_.escapeFrame) keys_.push_back(27);
    return !keys_.empty();
  }

  uint8_t ReadKey() {
    while (keys_.empty()) {
      Pump();
      if (keys_.empty()) Wait(NowNs() + PumpIntervalNs);
    }
    const uint8_t key = keys_.front();
    keys_.pop_front();
    if (key == 27) loopOver_ = true;
    return key;
  }

  void Delay(uint32_t milliseconds) {
    const int64_t deadline = NowNs() + static_cast<int64_t>(milliseconds) * 1'000'000;
    if (display_) display_->Present(vga);
    SleepUntilPumping(deadline);
  }

  // The one shutdown: the closing's last bytes, the colours reset and the cursor shown, unless
  // the caller is gone.
  void Shutdown() {
    CloseDisplay();
    if (hungUp_) return;
    const int64_t deadline = NowNs() + FinishTimeoutNs;
    link_.Send(console.Finish(), NowNs());
    while (!link_.Idle() && !link_.Broken() && NowNs() < deadline) {
      Wait(std::min(deadline, NowNs() + PumpIntervalNs));
      link_.Pump(NowNs());
      std::string ignored;
      if (!connection_.Read(ignored)) break;
    }
  }

 private:
  // What the console has to show goes when the link has taken what went before: a slow link
  // gets the newest text, not every step of it.
  void SendPending() {
    link_.Pump(NowNs());
    if (display_) display_->Service();
    if (console.Pending() && link_.Idle()) {
      std::string text;
      console.Flush(text);
      if (!text.empty()) link_.Send(text, NowNs());
    }
  }

  void SleepUntilPumping(int64_t deadline) {
    for (;;) {
      Pump();
      if (NowNs() >= deadline) return;
      Wait(deadline);
    }
  }

  // Until deadline at most, or typed bytes, a hang-up, room to write or the cap's next byte.
  void Wait(int64_t deadline) {
    const int64_t now = NowNs();
    int64_t until = std::min(deadline, now + PumpIntervalNs);
    // Room to write is waited for only when the connection, not the cap, holds the bytes back:
    // a pipe that has room would end the wait at once, again and again.
    bool writing = !link_.Idle();
    if (const int64_t cap = link_.CapWaitNs(now); writing && cap > 0) {
      until = std::min(until, now + cap);
      writing = false;
    }
    const int64_t waitNs = std::max<int64_t>(until - now, 0);
    connection_.Wait(static_cast<int>((waitNs + 999'999) / 1'000'000), writing);
  }

  void CloseDisplay() {
    if (!display_) return;
    display_->Close();
    display_.reset();
  }

  DoorSettings settings_;
  DescriptorConnection connection_;
  DoorLink link_;
  DoorEncoder encoder_;

 public:
  DoorConsole console;
  HostVga<DoorHost> vga;
  HostKeyboard<DoorHost> keyboard;
  HostClock<DoorHost> clock;
  HeapMemory memory;
  DataFileFiles files{DataFilePlacesOfThisProcess()};
  HostProcess process{files};
  SilentMusic music;

 private:
  std::unique_ptr<DoorDisplay> display_;
  TelnetFilter filter_;
  TerminalKeyDecoder decoder_;
  std::deque<uint8_t> keys_;
  bool loopOver_ = false;
  bool hungUp_ = false;
  int64_t polls_ = 0;
  FramePacer pacer_;
};

DoorMachine::DoorMachine(const DoorSettings& settings)
    : host_(std::make_unique<DoorHost>(settings)) {
  host_->Start();
  AttachMachine(host_->AsMachine());
}

DoorMachine::~DoorMachine() {
  AttachMachine(Machine{});
  host_->Shutdown();
}

DoorSettingsResult SettingsFor(const DoorRequest& request) {
  DoorSettingsResult result;
  DoorSettings& settings = result.settings;
  if (!request.dropFile.empty()) {
    const DropFileResult drop = ReadDropFile(request.dropFile);
    if (!drop.error.empty()) {
      result.error = "the drop file " + request.dropFile + " " + drop.error;
      return result;
    }
    if (drop.file.comm == CommType::Telnet) {
      if (::fcntl(drop.file.handle, F_GETFD) < 0) {
        result.error = "the drop file " + request.dropFile + " names socket handle " +
                       std::to_string(drop.file.handle) + ", which is not open";
        return result;
      }
      settings.in = settings.out = drop.file.handle;
    }
    settings.baud = drop.file.baud;
    settings.ansi = drop.file.emulation != Emulation::Ascii;
  }
  if (request.baud != 0) settings.baud = request.baud;
  if (request.columns > 0 && request.rows > 0) {
    settings.columns = request.columns;
    settings.rows = request.rows;
  }
  settings.ice = request.ice;
  settings.utf8 = request.utf8;
  settings.escapeFrame = request.escapeFrame;
  return result;
}

}  // namespace kelvaro::platform::door
