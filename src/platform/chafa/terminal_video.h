// The terminal display on a thread of its own: the intro hands over each frame with a copy and
// goes on at its 70 Hz, while chafa's work and a slow terminal take what time they take.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pc/vga.h"
#include "platform/chafa/terminal_display.h"
#include "platform/display.h"

namespace kelvaro::platform::chafa {

// The newest frame presented and not drawn yet, the only one kept: the intro's thread copies
// the screen in as it presents, replacing a frame not taken; the drawing thread swaps it out.
class FrameSlot {
 public:
  void Put(const pc::Vga& vga);
  // The new frame into screen and dac, whose old buffer the slot keeps; false when none is new.
  bool Take(std::vector<uint8_t>& screen, pc::VgaDac& dac);
  // Waits at most timeoutMs for a new frame or the stop.
  void Wait(int timeoutMs);
  void Stop();
  bool Stopped();
  // Empty and not stopped, as before the first frame.
  void Reset();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<uint8_t> screen_;
  pc::VgaDac dac_;
  bool fresh_ = false;
  bool stop_ = false;
};

// One look of the drawing thread: the terminal served, and the newest frame drawn if the
// display can take one now (else it stays in the slot, replaced by any newer one).
void DrawNewest(FrameSlot& slot, TerminalDisplay& display, std::vector<uint8_t>& buffer,
                pc::VgaDac& dac);

class TerminalVideo : public Display {
 public:
  TerminalVideo(TerminalChoice choice, TerminalPort port);
  ~TerminalVideo() override { Close(); }
  TerminalVideo(const TerminalVideo&) = delete;
  TerminalVideo& operator=(const TerminalVideo&) = delete;

  // Graphics mode on the terminal, and the thread that draws it.
  bool Open() override;
  // The thread stopped, the normal screen and the cursor back. Safe to call when not open.
  void Close() override;
  bool IsOpen() const { return worker_.joinable(); }
  // The newest frame; never waits for the terminal.
  void Present(const pc::Vga& vga) override;
  // The terminal showed its normal screen while the process was stopped: the picture's screen
  // again, and the picture drawn whole, as nothing of it is left.
  void Resumed() override;

 private:
  void Run();

  PictureMode picture_;
  TerminalPort port_;
  TerminalDisplay display_;
  FrameSlot slot_;
  std::thread worker_;
};

// The picture in the terminal on standard output, in the mode this process's environment
// gives (TERM, KELVARO_TERMINAL, tmux, chafa's database); none where it cannot show one.
// While it is open, a fatal signal or a stop gives the terminal its normal screen back.
std::unique_ptr<Display> MakeTerminalDisplay();

}  // namespace kelvaro::platform::chafa
