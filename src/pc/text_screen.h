// A model of the 80x25 colour text screen: cells, cursor, colours, wrap and scroll.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kelvaro::pc {

struct TextCell {
  char character = ' ';
  uint8_t attribute = 0x07;  // background << 4 | foreground
  bool operator==(const TextCell&) const = default;
};

class TextScreen {
 public:
  static constexpr int Columns = 80;
  static constexpr int Rows = 25;
  static constexpr uint8_t StandardAttribute = 0x07;  // light grey on black

  const TextCell& Cell(int column, int row) const {
    return cells_[(row - 1) * Columns + column - 1];
  }
  // The row's characters, trailing blanks trimmed.
  std::string RowText(int row) const;
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  uint8_t Attribute() const { return attribute_; }
  // Whether every cell shows the same as the other screen's (the cursor aside).
  bool SameCells(const TextScreen& other) const { return cells_ == other.cells_; }

  void Clear();
  void Reset();  // what a text mode set leaves: blank, standard colours, cursor top-left
  void SetForeground(uint8_t colour) {
    attribute_ = static_cast<uint8_t>((attribute_ & 0xF0) | (colour & 0x0F));
  }
  void GotoXY(int column, int row);
  void Put(char character);
  void LineEnd();

 private:
  void ScrollUp();
  std::array<TextCell, Columns * Rows> cells_{};
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  uint8_t attribute_ = StandardAttribute;
};

// A console whose screen is the model; backends derive to show it somewhere.
class ModelConsole : public platform::Console {
 public:
  void DisableBreak() override { breakDisabled_ = true; }
  void ClearScreen() override;
  void SetTextColour(uint8_t colour) override;
  void GotoXY(int column, int row) override;
  void Write(std::string_view text) override;
  void WriteLine() override;
  // Bytes of standard output, which on DOS is this console: each at the cursor, a carriage
  // return back to the row's first column, a line feed on to the next row.
  void WriteStandardOutput(std::string_view bytes);

  TextScreen& Screen() { return screen_; }
  const TextScreen& Screen() const { return screen_; }
  bool BreakDisabled() const { return breakDisabled_; }

 protected:
  // Called after every operation, so that what a step wrote is shown before the step waits.
  virtual void OnChanged() {}

 private:
  TextScreen screen_;
  bool breakDisabled_ = false;
};

}  // namespace kelvaro::pc
