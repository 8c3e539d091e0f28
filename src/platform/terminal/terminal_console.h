// The text console shown on the user's terminal: the 80x25 model mirrored with cursor
// addressing and colour sequences, or, without a terminal, written out as plain lines at the end.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "pc/text_screen.h"

namespace kelvaro::platform {

enum class TerminalOutput {
  Plain,       // not a terminal, or one that cannot address its cursor: no escape sequences
  Monochrome,  // cursor addressing, no colours (NO_COLOR)
  Colour,
};

// How to show the console on standard output, from isatty, TERM and NO_COLOR.
TerminalOutput ChooseTerminalOutput(bool isTerminal, const char* term, const char* noColour);

class TerminalConsole : public pc::ModelConsole {
 public:
  using Sink = std::function<void(std::string_view)>;
  TerminalConsole(TerminalOutput output, Sink sink) : output_(output), sink_(std::move(sink)) {}

  void ClearScreen() override;
  // What setting the text mode leaves: blank, standard colours, cursor at the top-left.
  void TextModeSet();
  // At the end of the process: the terminal's attributes reset and its cursor shown, or, on
  // plain output, the screen's lines from the first with text to the last. Once only.
  void Finish();

  // What a terminal shown this console needs to get its own attributes and cursor back, as
  // Finish writes them: empty on plain output.
  std::string ResetBytes() const;
  // The whole screen drawn again, after something else (a shell, while the process was
  // stopped) wrote on the terminal.
  void Repaint();

 protected:
  void OnChanged() override;

 private:
  void Clear();
  void MoveTo(int column, int row);
  void SetAttribute(uint8_t attribute);

  TerminalOutput output_;
  Sink sink_;
  pc::TextScreen shown_;  // what the terminal shows, as far as this console wrote it
  std::string out_;
  bool clearPending_ = false;
  bool finished_ = false;
  // The terminal's cursor, when known; after a write into the last column it is not.
  int column_ = 0;
  int row_ = 0;
  int attribute_ = -1;  // the terminal's attribute, -1 while it is its own default
};

}  // namespace kelvaro::platform
