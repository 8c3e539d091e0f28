/*
 * Keeps a caller's terminal in step with the console's text screen. A clear is just noted, with
 * its colours, until Flush sends it, followed by the cells that differ from shown_ and then the
 * cursor's position. shown_, column_, row_ and the shared pen_ stand for the terminal's state, so
 * Forget is needed once something else has written there. Finish ends with a last Flush, or with
 * plain lines where there is no ANSI, and after it neither sends more.
 */
#include "platform/door/door_console.h"

#include "pc/vga.h"

namespace kelvaro::platform::door {

namespace {

uint8_t Ansi(uint8_t dosColour) {
  return static_cast<uint8_t>(pc::AnsiColourNumber(dosColour & 0x0F));
}

}  // namespace

void DoorConsole::ClearScreen() {
  clearPending_ = true;
  // Kept now because the text colour may change again before Flush sends the clear.
  clearAttribute_ = Screen().Attribute();
  pc::ModelConsole::ClearScreen();
}

void DoorConsole::TextModeSet() {
  clearPending_ = true;
  Screen().Reset();
  clearAttribute_ = Screen().Attribute();
  OnChanged();
}

void DoorConsole::Forget() {
  clearPending_ = true;
  clearAttribute_ = pc::TextScreen::StandardAttribute;
  pending_ = true;
}

void DoorConsole::MoveTo(int column, int row, std::string& out) {
  if (column == column_ && row == row_) return;
  AppendDoorMoveTo(column - 1, row - 1, out);
  column_ = column;
  row_ = row;
}

void DoorConsole::Flush(std::string& out) {
  pending_ = false;
  if (!ansi_ || finished_) return;
  const pc::TextScreen& screen = Screen();
  if (clearPending_) {
    clearPending_ = false;
    const uint8_t attribute = clearAttribute_;
    // Set before the erase, which is taken to fill the screen with this background. Attribute 0x1F
    // means colour 15 on 1; the top bit is masked off, so 0x9F gives the same.
    pen_.Set(Ansi(attribute & 0x0F), Ansi((attribute >> 4) & 0x07), out);
    out += "\x1b[2J\x1b[H";
    column_ = row_ = 1;
    // What the clear left: blanks in its colours.
    shown_.fill({' ', attribute});
  }
  for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
    for (int column = 1; column <= pc::TextScreen::Columns; ++column) {
      // The bottom-right cell is never written: on some terminals that scrolls the screen.
      if (row == pc::TextScreen::Rows && column == pc::TextScreen::Columns) continue;
      const pc::TextCell& cell = screen.Cell(column, row);
      pc::TextCell& shown = Shown(column, row);
      if (cell == shown) continue;
      shown = cell;
      MoveTo(column, row, out);
      pen_.Set(Ansi(cell.attribute & 0x0F), Ansi((cell.attribute >> 4) & 0x07), out);
      const auto code = static_cast<uint8_t>(cell.character);
      // Control bytes would move the caller's cursor.
      AppendDoorCharacter(code < 0x20 || code == 0x7F ? uint8_t{' '} : code, utf8_, out);
      if (column == pc::TextScreen::Columns) {
        // No real position is 0, so the next MoveTo is sure to send a move.
        column_ = row_ = 0;  // the terminal may or may not have wrapped
      } else {
        ++column_;
      }
    }
  }
  MoveTo(screen.CursorColumn(), screen.CursorRow(), out);
}

std::string DoorConsole::Finish() {
  std::string out;
  if (finished_) return out;
  if (ansi_) {
    // Must run before finished_ is set, or Flush would return without sending the remainder.
    Flush(out);
    out += "\x1b[0m\x1b[?25h";
    pen_.Forget();
  } else {
    const pc::TextScreen& screen = Screen();
    // Rows count from 1, so first stays 0 on an empty screen and no line is written.
    int first = 0, last = 0;
    for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
      if (screen.RowText(row).empty()) continue;
      if (first == 0) first = row;
      last = row;
    }
    for (int row = first; first != 0 && row <= last; ++row) {
      for (const char c : screen.RowText(row)) {
        const auto code = static_cast<uint8_t>(c);
        AppendDoorCharacter(code < 0x20 || code == 0x7F ? uint8_t{' '} : code, utf8_, out);
      }
      out += "\r\n";
    }
  }
  finished_ = true;
  return out;
}

}  // namespace kelvaro::platform::door
