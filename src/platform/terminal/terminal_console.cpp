#include "platform/terminal/terminal_console.h"

#include <string>

#include "pc/vga.h"

namespace kelvaro::platform {

namespace {

// A DOS character shown on a terminal that expects UTF-8: control bytes would move its cursor.
void AppendCharacter(std::string& out, char c) {
  const auto b = static_cast<uint8_t>(c);
  out += (b < 0x20 || b >= 0x7F) ? '?' : c;
}

}  // namespace

TerminalOutput ChooseTerminalOutput(bool isTerminal, const char* term, const char* noColour) {
  // A dumb terminal has no cursor addressing at all, so it gets what a file gets.
  if (!isTerminal || (term != nullptr && std::string_view(term) == "dumb")) {
    return TerminalOutput::Plain;
  }
  if (noColour != nullptr && noColour[0] != '\0') return TerminalOutput::Monochrome;
  return TerminalOutput::Colour;
}

void TerminalConsole::ClearScreen() {
  clearPending_ = true;
  pc::ModelConsole::ClearScreen();
}

void TerminalConsole::TextModeSet() {
  clearPending_ = true;
  Screen().Reset();
  OnChanged();
}

void TerminalConsole::SetAttribute(uint8_t attribute) {
  if (output_ != TerminalOutput::Colour) return;
  // The standard light grey on black is the terminal's own default, whatever its theme.
  const int wanted = attribute == pc::TextScreen::StandardAttribute ? -1 : attribute;
  if (wanted == attribute_) return;
  attribute_ = wanted;
  if (wanted < 0) {
    out_ += "\x1b[0m";
    return;
  }
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;  // the blink bit is off on this console
  out_ += "\x1b[0;";
  const int ansiForeground = pc::AnsiColourNumber(foreground);
  out_ += std::to_string(ansiForeground < 8 ? 30 + ansiForeground : 90 + ansiForeground - 8);
  out_ += ';';
  out_ += background == 0 ? "49" : std::to_string(40 + pc::AnsiColourNumber(background));
  out_ += 'm';
}

void TerminalConsole::MoveTo(int column, int row) {
  if (column == column_ && row == row_) return;
  out_ += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  column_ = column;
  row_ = row;
}

void TerminalConsole::Clear() {
  SetAttribute(Screen().Attribute());
  out_ += "\x1b[H\x1b[2J";
  column_ = 1;
  row_ = 1;
  shown_ = Screen();
}

void TerminalConsole::OnChanged() {
  if (output_ == TerminalOutput::Plain || finished_) return;
  const pc::TextScreen& screen = Screen();
  if (clearPending_) {
    clearPending_ = false;
    Clear();
  }
  for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
    for (int column = 1; column <= pc::TextScreen::Columns; ++column) {
      const pc::TextCell& cell = screen.Cell(column, row);
      if (cell == shown_.Cell(column, row)) continue;
      MoveTo(column, row);
      SetAttribute(cell.attribute);
      AppendCharacter(out_, cell.character);
      if (column == pc::TextScreen::Columns) {
        column_ = row_ = 0;  // the terminal may or may not have wrapped
      } else {
        ++column_;
      }
    }
  }
  shown_ = screen;
  MoveTo(screen.CursorColumn(), screen.CursorRow());
  if (!out_.empty()) {
    sink_(out_);
    out_.clear();
  }
}

void TerminalConsole::Finish() {
  if (finished_) return;
  finished_ = true;
  std::string out;
  if (output_ == TerminalOutput::Plain) {
    const pc::TextScreen& screen = Screen();
    int first = 0;
    int last = 0;
    for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
      if (screen.RowText(row).empty()) continue;
      if (first == 0) first = row;
      last = row;
    }
    for (int row = first; first != 0 && row <= last; ++row) {
      for (char c : screen.RowText(row)) AppendCharacter(out, c);
      out += '\n';
    }
  } else {
    out += ResetBytes();
  }
  if (!out.empty()) sink_(out);
}

std::string TerminalConsole::ResetBytes() const {
  switch (output_) {
    case TerminalOutput::Colour:
      return "\x1b[0m\x1b[?25h";
    case TerminalOutput::Monochrome:
      return "\x1b[?25h";
    case TerminalOutput::Plain:
      break;
  }
  return "";
}

void TerminalConsole::Repaint() {
  if (output_ == TerminalOutput::Plain || finished_) return;
  // The terminal's attribute and cursor are unknown now; after the clear only text is drawn.
  attribute_ = -2;
  column_ = row_ = 0;
  clearPending_ = true;
  const pc::TextScreen screen = Screen();
  Screen().Reset();
  OnChanged();
  Screen() = screen;
  OnChanged();
}

}  // namespace kelvaro::platform
