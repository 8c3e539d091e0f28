/*
 * Keeps the text screen's cells, cursor and attribute, and lets the console drive them. Put stores
 * a character and hands a full row to LineEnd, which scrolls once the bottom row is reached. The
 * console's operations change the model first and call OnChanged after it.
 */
#include "pc/text_screen.h"

#include <algorithm>

namespace kelvaro::pc {

std::string TextScreen::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= Columns; ++column) text += Cell(column, row).character;
  // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void TextScreen::Clear() {
  cells_.fill(TextCell{' ', attribute_});
  cursorColumn_ = 1;
  cursorRow_ = 1;
}

void TextScreen::Reset() {
  attribute_ = StandardAttribute;
  Clear();
}

void TextScreen::GotoXY(int column, int row) {
  if (column < 1 || column > Columns || row < 1 || row > Rows) return;
  cursorColumn_ = column;
  cursorRow_ = row;
}

void TextScreen::Put(char character) {
  cells_[(cursorRow_ - 1) * Columns + cursorColumn_ - 1] = TextCell{character, attribute_};
  // The wrap comes at once: a character put in column 80 of row 25 scrolls the screen before
  // another is written.
  if (++cursorColumn_ > Columns) LineEnd();
}

void TextScreen::LineEnd() {
  cursorColumn_ = 1;
  if (cursorRow_ == Rows) {
    ScrollUp();
  } else {
    ++cursorRow_;
  }
}

void TextScreen::ScrollUp() {
  std::copy(cells_.begin() + Columns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - Columns, cells_.end(), TextCell{' ', attribute_});
}

void ModelConsole::ClearScreen() {
  screen_.Clear();
  OnChanged();
}

void ModelConsole::SetTextColour(uint8_t colour) {
  screen_.SetForeground(colour);
  OnChanged();
}

void ModelConsole::GotoXY(int column, int row) {
  screen_.GotoXY(column, row);
  OnChanged();
}

void ModelConsole::Write(std::string_view text) {
  for (char c : text) screen_.Put(c);
  OnChanged();
}

void ModelConsole::WriteLine() {
  screen_.LineEnd();
  OnChanged();
}

void ModelConsole::WriteStandardOutput(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\r') {
      GotoXY(1, screen_.CursorRow());
    } else if (c == '\n') {
      WriteLine();
    } else {
      Write(std::string_view(&c, 1));
    }
  }
}

}  // namespace kelvaro::pc
