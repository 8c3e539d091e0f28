// The terminal display on a thread of its own: the intro hands over each frame with a copy and
// goes on at its 70 Hz, while chafa's work and a slow terminal take what time they take.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "pc/vga.h"
#include "platform/chafa/terminal_display.h"

namespace kelvaro::platform::chafa {

class TerminalVideo {
 public:
  TerminalVideo(TerminalChoice choice, TerminalPort port);
  ~TerminalVideo() { Close(); }
  TerminalVideo(const TerminalVideo&) = delete;
  TerminalVideo& operator=(const TerminalVideo&) = delete;

  // Graphics mode on the terminal, and the thread that draws it.
  void Open();
  // The thread stopped, the normal screen and the cursor back. Safe to call when not open.
  void Close();
  bool IsOpen() const { return worker_.joinable(); }
  // The newest frame; never waits for the terminal.
  void Present(const pc::Vga& vga);

 private:
  void Run();

  TerminalPort port_;
  TerminalDisplay display_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<uint8_t> latest_;  // the newest frame, not taken yet
  pc::VgaDac latestDac_;
  bool fresh_ = false;
  bool stop_ = false;
};

}  // namespace kelvaro::platform::chafa
