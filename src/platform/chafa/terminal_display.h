// The VGA screen drawn in the terminal when there is no window: half-block cells of our own, or
// sixel, kitty or iTerm2 pictures by chafa, 4:3 and centred, the newest frame whenever the
// terminal has taken the one before.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/vga.h"
#include "platform/chafa/frame_writer.h"
#include "platform/chafa/half_blocks.h"
#include "platform/chafa/picture_fit.h"
#include "platform/chafa/symbol_cells.h"
#include "platform/chafa/terminal_mode.h"

namespace kelvaro::platform::chafa {

// How close direct colours (in 8-bit steps) of symbol cells count as one, which halves the
// bytes of a frame: a cell is sent again when its colour has moved by more than two DAC steps,
// so that a fade still shows, and is drawn in the colour set for the cell before it when its
// own is within four DAC steps of that.
constexpr int KeepColourLevels = 8;
constexpr int RepeatColourLevels = 16;

// The screen goes to chafa as 8-bit RGB.
constexpr int RgbBytesPerPixel = 3;

// Where frames go and what the terminal's size is: standard output, or a test's stand-in.
struct TerminalPort {
  FrameWriter::Write write;
  std::function<TerminalSize()> size;
  // Waits until a write may go on, at most timeoutMs; false when it may not.
  std::function<bool(int timeoutMs)> waitWritable;
};

// The terminal on descriptor fd: writes that do not block, through a descriptor of the port's
// own (the flags of fd, which the text console and the shell share, stay as they are), its
// size from the kernel.
TerminalPort DescriptorPort(int fd);

// The bytes that give the terminal its normal screen back: a sequence cut short cancelled
// first, and kitty's images freed, as they are kept apart from the screen.
std::string LeavePictureSequence(PictureMode picture, bool cutShort);

class TerminalDisplay {
 public:
  TerminalDisplay(TerminalChoice choice, TerminalPort port);
  ~TerminalDisplay();
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // Graphics mode: the alternate screen, cursor hidden; resizes are followed from here on.
  void Open();
  // Text mode: the rest of a frame begun is dropped, then the normal screen and the cursor come
  // back. Safe to call when not open.
  void Close();
  bool IsOpen() const { return open_; }

  // Whether a frame may be drawn now: open, the terminal still there, the last frame written.
  bool Ready() const { return open_ && !writer_.Broken() && writer_.Idle(); }
  // Draws screen (its first pc::Vga::ScreenBytes indices) with dac, when Ready, unless it shows
  // nothing new. The display keeps a frame it draws, to draw it again after a resize, and hands
  // back in screen the buffer of the one before: frames are swapped, never copied.
  void Draw(std::vector<uint8_t>& screen, const pc::VgaDac& dac);
  // A frame is being written.
  bool Busy() const { return !writer_.Idle(); }
  // Writes what the terminal takes now; after a change of the terminal's size, the last frame
  // again, whole, at its new place.
  void Service();

  // The bytes that draw this screen and palette, after what was drawn before (the changed
  // cells in symbols mode; a whole picture otherwise).
  std::string EncodeFrame(const uint8_t* screenMemory, const pc::VgaDac& dac);
  const PicturePlace& Place() const { return place_; }
  const FrameWriter& Writer() const { return writer_; }

 private:
  struct Chafa;
  bool FollowSize();
  bool ShowsAlready(const std::vector<uint8_t>& screen, const pc::VgaDac& dac) const;

  TerminalChoice choice_;
  TerminalPort port_;
  FrameWriter writer_;
  std::unique_ptr<Chafa> chafa_;
  SymbolEncoder encoder_;
  HalfBlockSampler sampler_;
  SymbolGrid grid_;
  std::array<uint8_t, pc::Vga::ScreenBytes * RgbBytesPerPixel> rgb_{};  // what chafa draws
  TerminalSize size_;
  PicturePlace place_;
  bool open_ = false;
  // The last frame drawn: empty when the terminal shows none of it.
  std::vector<uint8_t> drawn_;
  pc::VgaDac drawnDac_;
};

}  // namespace kelvaro::platform::chafa
