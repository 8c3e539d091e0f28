// The VGA's graphics mode shown to a BBS caller: the picture as half-block cells at 4:3 in the
// caller's columns and rows, the changed cells of the newest frame whenever the link has taken
// the one before (a slow link gets fewer frames, never a backlog).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/vga.h"
#include "platform/chafa/half_blocks.h"
#include "platform/chafa/picture_fit.h"
#include "platform/display.h"
#include "platform/door/door_cells.h"
#include "platform/door/door_link.h"

namespace kelvaro::platform::door {

// Where the picture stands on a caller's screen of columns x rows: 4:3 as the VGA showed it,
// where 80x25 filled the 4:3 screen (cells 2.4 times as tall as wide); the bottom row left
// free, as writing its last cell scrolls some terminals.
chafa::PicturePlace DoorPicturePlace(int columns, int rows);

// Where the bytes go and what the time is: the host's link and clock, or a test's.
struct DoorScreen {
  DoorLink* link = nullptr;
  DoorEncoder* encoder = nullptr;
  int columns = 80;
  int rows = 25;
};

class DoorDisplay : public Display {
 public:
  explicit DoorDisplay(DoorScreen screen, std::function<int64_t()> nowNs);

  bool Open() override;
  void Close() override;
  void Present(const pc::Vga& vga) override;
  // Writes what the link takes now and sends the newest frame when it has taken the last.
  void Service();

  // The bytes of this screen and palette after what was sent before. For benchmarks and tests.
  std::string EncodeFrame(const uint8_t* screenMemory, const pc::VgaDac& dac);
  const chafa::PicturePlace& Place() const { return place_; }

 private:
  DoorScreen screen_;
  std::function<int64_t()> nowNs_;
  chafa::PicturePlace place_;
  chafa::HalfBlockSampler sampler_;
  std::vector<uint8_t> newest_;
  pc::VgaDac newestDac_;
  bool waiting_ = false;
  bool open_ = false;
  // What the last frame sent was made of, to skip a frame that shows nothing new.
  std::vector<uint8_t> last_;
  std::array<uint8_t, 768> lastTable_{};
  uint8_t lastPixelMask_ = 0;
};

}  // namespace kelvaro::platform::door
