/*
 * Runs the terminal display on a worker thread fed through a slot that holds one frame. Present
 * copies a frame into the slot, and Run repeatedly calls DrawNewest, which serves the terminal and
 * draws the newest frame when the display is ready. The slot's mutex guards what both threads
 * share. The display has no lock: Open and Close touch it only before the worker starts or after
 * it is joined.
 */
#include "platform/chafa/terminal_video.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/chafa/terminal_screen.h"
#include "platform/terminal/raw_terminal.h"

extern char** environ;

namespace kelvaro::platform::chafa {

namespace {

// How long the thread waits for the terminal or a frame before it looks again (a resize).
constexpr int IdleLookMs = 20;

}  // namespace

void FrameSlot::Put(const pc::Vga& vga) {
  {
    const std::lock_guard lock(mutex_);
    screen_.assign(vga.ScreenMemory(), vga.ScreenMemory() + pc::Vga::ScreenBytes);
    dac_ = vga.Dac();
    fresh_ = true;
  }
  wake_.notify_one();
}

bool FrameSlot::Take(std::vector<uint8_t>& screen, pc::VgaDac& dac) {
  const std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  fresh_ = false;
  // Swapping keeps the lock short. The slot is left with stale contents, which the cleared fresh_
  // hides until the next Put.
  screen.swap(screen_);
  dac = dac_;
  return true;
}

void FrameSlot::Wait(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // The predicate is checked before sleeping, so a Put or Stop that came earlier is not missed.
  wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return stop_ || fresh_; });
}

void FrameSlot::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
}

bool FrameSlot::Stopped() {
  const std::lock_guard lock(mutex_);
  return stop_;
}

// Without this, the stop left by an earlier Close would end a new worker at once.
void FrameSlot::Reset() {
  const std::lock_guard lock(mutex_);
  fresh_ = false;
  stop_ = false;
}

void DrawNewest(FrameSlot& slot, TerminalDisplay& display, std::vector<uint8_t>& buffer,
                pc::VgaDac& dac) {
  // Service goes first because it may write the last of the old frame, which lets a new one be
  // drawn in the same look.
  display.Service();
  // Ready must be tested before Take: a frame taken while the display is busy would be lost.
  if (display.Ready() && slot.Take(buffer, dac)) display.Draw(buffer, dac);
}

std::unique_ptr<Display> MakeTerminalDisplay() {
  TerminalEnvironment environment;
  environment.standardOutputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  environment.term = std::getenv("TERM");
  environment.forcedMode = std::getenv("KELVARO_TERMINAL");
  environment.tmux = std::getenv("TMUX");
  environment.screenSession = std::getenv("STY");
  environment.capabilities = DetectCapabilities(environ);
  // This string must outlive ChooseTerminalMode, as tmuxFeatures points into it.
  const std::string tmuxFeatures =
      environment.standardOutputIsTerminal && environment.tmux != nullptr ? AskTmuxFeatures() : "";
  environment.tmuxFeatures = tmuxFeatures.c_str();
  const TerminalChoice choice = ChooseTerminalMode(environment);
  if (choice.picture == PictureMode::None) return nullptr;
  return std::make_unique<TerminalVideo>(choice, DescriptorPort(STDOUT_FILENO));
}

// port_ is declared before display_, so it is copied before the port is moved from.
TerminalVideo::TerminalVideo(TerminalChoice choice, TerminalPort port)
    : picture_(choice.picture), port_(port), display_(choice, std::move(port)) {}

bool TerminalVideo::Open() {
  if (IsOpen()) return true;
  display_.Open();
  slot_.Reset();
  worker_ = std::thread([this] { Run(); });
  // A frame cut short is cancelled first, and kitty's images go with the picture.
  RawTerminal::SetScreenBytes(LeavePictureSequence(picture_, true), EnterPictureScreen);
  return true;
}

void TerminalVideo::Resumed() {
  if (!IsOpen()) return;
  // Reopening makes the display forget its last frame, so the next one is drawn whole.
  Close();
  Open();
}

void TerminalVideo::Close() {
  if (!IsOpen()) return;
  RawTerminal::SetScreenBytes({}, {});
  // The order matters: stop, join, and only then close the display, which the worker may use until
  // it is joined.
  slot_.Stop();
  worker_.join();
  display_.Close();
}

void TerminalVideo::Present(const pc::Vga& vga) {
  if (IsOpen()) slot_.Put(vga);
}

void TerminalVideo::Run() {
  std::vector<uint8_t> frame;
  pc::VgaDac dac;
  while (!slot_.Stopped()) {
    DrawNewest(slot_, display_, frame, dac);
    // While a frame is on its way, wait for the terminal; else for the next frame.
    if (display_.Busy()) {
      // Stop does not interrupt this wait, so the short limit also bounds how long Close waits for
      // it here.
      if (port_.waitWritable) port_.waitWritable(IdleLookMs);
    } else {
      slot_.Wait(IdleLookMs);
    }
  }
}

}  // namespace kelvaro::platform::chafa
