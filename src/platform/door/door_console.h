// The 80x25 text console shown to a BBS caller: the changed cells in code page 437 with cursor
// positions and colour attributes (bright foregrounds by bold), sent when the connection has
// taken what went before, so that a slow link gets the newest state rather than every step; or,
// for a caller without ANSI, the screen's lines as plain text at the end.
#pragma once

#include <array>
#include <string>

#include "pc/text_screen.h"
#include "platform/door/door_cells.h"

namespace kelvaro::platform::door {

class DoorConsole : public pc::ModelConsole {
 public:
  // pen: the terminal's colours, shared with the pictures (they may have set them last).
  DoorConsole(bool ansi, bool utf8, DoorPen& pen) : ansi_(ansi), utf8_(utf8), pen_(pen) {}

  void ClearScreen() override;
  // What setting the text mode leaves: blank, standard colours, cursor at the top-left.
  void TextModeSet();
  // Something changed since the last Flush.
  bool Pending() const { return pending_; }
  // Appends what brings the caller's screen to the console as it is now.
  void Flush(std::string& out);
  // The bytes of the end: what is left to show, the colours reset and the cursor shown; for a
  // caller without ANSI the lines from the first with text to the last, each with CR LF. Once.
  std::string Finish();
  // Draw the whole screen on the next Flush (something else wrote on the caller's screen).
  void Forget();

 protected:
  void OnChanged() override { pending_ = true; }

 private:
  void MoveTo(int column, int row, std::string& out);

  bool ansi_;
  bool utf8_;
  DoorPen& pen_;
  pc::TextCell& Shown(int column, int row) {
    return shown_[static_cast<size_t>((row - 1) * pc::TextScreen::Columns + column - 1)];
  }

  // What the caller's screen shows, as far as this console wrote it.
  std::array<pc::TextCell, pc::TextScreen::Columns * pc::TextScreen::Rows> shown_{};
  bool pending_ = false;
  bool clearPending_ = false;
  uint8_t clearAttribute_ = pc::TextScreen::StandardAttribute;  // the colours it clears in
  bool finished_ = false;
  int column_ = 0;  // the caller's cursor, 0 when not known
  int row_ = 0;
};

}  // namespace kelvaro::platform::door
