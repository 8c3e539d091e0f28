#include "platform/door/door_display.h"

#include <algorithm>

#include "platform/vga_text/shown_screen.h"

namespace kelvaro::platform::door {

namespace {

// A cell of the VGA's 80x25 text on its 4:3 screen, in units that keep its shape: 4/80 wide,
// 3/25 tall.
constexpr int CellWidthUnits = 5;
constexpr int CellHeightUnits = 12;

// Colours reset, the screen cleared, the cursor hidden.
constexpr std::string_view EnterPicture = "\x1b[0m\x1b[2J\x1b[?25l";
constexpr std::string_view ShowCursor = "\x1b[?25h";

}  // namespace

chafa::PicturePlace DoorPicturePlace(int columns, int rows) {
  return chafa::FitPicture({columns, rows, columns * CellWidthUnits, rows * CellHeightUnits}, true);
}

DoorDisplay::DoorDisplay(DoorScreen screen, std::function<int64_t()> nowNs)
    : screen_(screen), nowNs_(std::move(nowNs)) {
  place_ = DoorPicturePlace(screen_.columns, screen_.rows);
  sampler_.Resize(place_.columns, place_.rows);
}

bool DoorDisplay::Open() {
  if (open_) return true;
  open_ = true;
  last_.clear();
  screen_.encoder->Forget();
  screen_.link->Send(EnterPicture, nowNs_());
  return true;
}

void DoorDisplay::Close() {
  if (!open_) return;
  open_ = false;
  // A frame not begun is not sent; one begun is written to its end by the link.
  waiting_ = false;
  screen_.link->Send(ShowCursor, nowNs_());
}

void DoorDisplay::Present(const pc::Vga& vga) {
  if (!open_) return;
  newest_.assign(vga.ScreenMemory(), vga.ScreenMemory() + pc::Vga::ScreenBytes);
  newestDac_ = vga.Dac();
  waiting_ = true;
  Service();
}

void DoorDisplay::Service() {
  const int64_t now = nowNs_();
  screen_.link->Pump(now);
  if (!open_ || !waiting_ || !screen_.link->Idle() || screen_.link->Broken()) return;
  waiting_ = false;
  const std::string frame = EncodeFrame(newest_.data(), newestDac_);
  if (!frame.empty()) screen_.link->Send(frame, now);
}

std::string DoorDisplay::EncodeFrame(const uint8_t* screenMemory, const pc::VgaDac& dac) {
  std::string out;
  if (place_.columns <= 0) return out;
  if (last_.size() == pc::Vga::ScreenBytes && dac.Table() == lastTable_ &&
      dac.PixelMask() == lastPixelMask_ && std::equal(last_.begin(), last_.end(), screenMemory)) {
    return out;
  }
  last_.assign(screenMemory, screenMemory + pc::Vga::ScreenBytes);
  lastTable_ = dac.Table();
  lastPixelMask_ = dac.PixelMask();
  const ShownScreen shown = ShowGraphics(screenMemory, dac);
  sampler_.Sample(shown.indices, shown.colours);
  screen_.encoder->Encode(sampler_, place_.column, place_.row, out);
  return out;
}

}  // namespace kelvaro::platform::door
