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

std::unique_ptr<Display> MakeTerminalDisplay() {
  TerminalEnvironment environment;
  environment.standardOutputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  environment.term = std::getenv("TERM");
  environment.forcedMode = std::getenv("KELVARO_TERMINAL");
  environment.tmux = std::getenv("TMUX");
  environment.screenSession = std::getenv("STY");
  environment.capabilities = DetectCapabilities(environ);
  const TerminalChoice choice = ChooseTerminalMode(environment);
  if (choice.picture == PictureMode::None) return nullptr;
  return std::make_unique<TerminalVideo>(choice, DescriptorPort(STDOUT_FILENO));
}

TerminalVideo::TerminalVideo(TerminalChoice choice, TerminalPort port)
    : picture_(choice.picture), port_(port), display_(choice, std::move(port)) {}

bool TerminalVideo::Open() {
  if (IsOpen()) return true;
  display_.Open();
  stop_ = false;
  fresh_ = false;
  worker_ = std::thread([this] { Run(); });
  // A frame cut short is cancelled first, and kitty's images go with the picture.
  RawTerminal::SetScreenBytes(LeavePictureSequence(picture_, true), EnterPictureScreen);
  return true;
}

void TerminalVideo::Resumed() {
  if (!IsOpen()) return;
  Close();
  Open();
}

void TerminalVideo::Close() {
  if (!IsOpen()) return;
  RawTerminal::SetScreenBytes({}, {});
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  worker_.join();
  display_.Close();
}

void TerminalVideo::Present(const pc::Vga& vga) {
  if (!IsOpen()) return;
  {
    const std::lock_guard lock(mutex_);
    latest_.assign(vga.ScreenMemory(), vga.ScreenMemory() + pc::Vga::ScreenBytes);
    latestDac_ = vga.Dac();
    fresh_ = true;
  }
  wake_.notify_one();
}

void TerminalVideo::Run() {
  std::vector<uint8_t> frame;
  pc::VgaDac dac;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (fresh_) {
      fresh_ = false;
      frame.swap(latest_);
      dac = latestDac_;
      lock.unlock();
      display_.Present(frame.data(), dac);
    } else {
      lock.unlock();
      display_.Service();
    }
    // While a frame is on its way, wait for the terminal; else for the next frame.
    const bool busy = display_.Busy();
    if (busy && port_.waitWritable) port_.waitWritable(IdleLookMs);
    lock.lock();
    if (!busy) {
      wake_.wait_for(lock, std::chrono::milliseconds(IdleLookMs),
                     [this] { return stop_ || fresh_; });
    }
  }
}

}  // namespace kelvaro::platform::chafa
