#include "platform/chafa/terminal_video.h"

#include <chrono>

namespace kelvaro::platform::chafa {

namespace {

// How long the thread waits for the terminal or a frame before it looks again (a resize).
constexpr int IdleLookMs = 20;

}  // namespace

TerminalVideo::TerminalVideo(TerminalChoice choice, TerminalPort port)
    : port_(port), display_(choice, std::move(port)) {}

void TerminalVideo::Open() {
  if (IsOpen()) return;
  display_.Open();
  stop_ = false;
  fresh_ = false;
  worker_ = std::thread([this] { Run(); });
}

void TerminalVideo::Close() {
  if (!IsOpen()) return;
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
    latest_.assign(vga.ScreenMemory(), vga.ScreenMemory() + ScreenWidth * ScreenHeight);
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
