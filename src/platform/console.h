// The 80x25 text console: what the intro asks of the DOS console.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvaro::platform {

class Console {
 public:
  virtual ~Console() = default;
  // Ctrl-Break and Ctrl-C stop ending the program; the key poll reads them as 3.
  virtual void DisableBreak() = 0;
  // Every cell blank in the current colours, cursor to the top-left corner.
  virtual void ClearScreen() = 0;
  // Foreground colour only (0..15 of the standard text palette); the background stays.
  virtual void SetTextColour(uint8_t colour) = 0;
  // Column and row counted from 1; a position outside the 80x25 screen is ignored.
  virtual void GotoXY(int column, int row) = 0;
  // Characters at the cursor, wrapping after column 80 and scrolling on the bottom row.
  virtual void Write(std::string_view text) = 0;
  // Cursor to column 1 of the next row.
  virtual void WriteLine() = 0;
};

}  // namespace kelvaro::platform
