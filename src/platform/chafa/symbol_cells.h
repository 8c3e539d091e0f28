// The picture as symbol cells (one character, a foreground and a background colour each) and
// what a terminal needs to be sent to go from one grid to the next: the changed cells only,
// colours set only where they change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/chafa/terminal_mode.h"

namespace kelvaro::platform::chafa {

constexpr char32_t UpperHalf = U'\u2580';
constexpr char32_t LowerHalf = U'\u2584';
constexpr char32_t FullBlock = U'\u2588';
constexpr char32_t LeftHalf = U'\u258C';
constexpr char32_t RightHalf = U'\u2590';

struct SymbolCell {
  char32_t symbol = U' ';
  // Packed 0xRRGGBB for direct colour, else the colour's index.
  uint32_t foreground = 0;
  uint32_t background = 0;
  bool operator==(const SymbolCell&) const = default;
};

struct SymbolGrid {
  int columns = 0;
  int rows = 0;
  std::vector<SymbolCell> cells;  // row by row

  void Resize(int newColumns, int newRows) {
    columns = newColumns;
    rows = newRows;
    cells.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), SymbolCell{});
  }
  SymbolCell& At(int column, int row) { return cells[static_cast<size_t>(row * columns + column)]; }
  const SymbolCell& At(int column, int row) const {
    return cells[static_cast<size_t>(row * columns + column)];
  }
};

struct CellBytes;

class SymbolEncoder {
 public:
  // Direct colours this close in each 8-bit component count as equal: a cell is drawn in the
  // colour already set when its own differs by no more than repeatLevels, and is not drawn
  // again while its colour stays within keepLevels of the one it was drawn for (and within
  // repeatLevels of the one it shows); a cell whose two colours are within repeatLevels of each
  // other is a blank in their mean.
  explicit SymbolEncoder(ColourDepth colours, int keepLevels = 0, int repeatLevels = 0)
      : colours_(colours),
        // An index is a colour of its own, however close the number.
        keepTolerance_(colours == ColourDepth::Direct ? keepLevels : 0),
        repeatTolerance_(colours == ColourDepth::Direct ? repeatLevels : 0) {}

  // The terminal no longer shows the last grid (a clear, a resize): the next one goes whole.
  void Forget();
  // Appends what turns the terminal from the grid last encoded into next, which stands with
  // its top-left cell at column, row (counted from 0). Equal grids append nothing.
  void Encode(const SymbolGrid& next, int column, int row, std::string& out);

 private:
  void AppendColours(bool setForeground, uint32_t foreground, bool setBackground,
                     uint32_t background, CellBytes& out);
  // The terminal's colours as set here, known or not.
  struct Pen {
    bool foregroundKnown;
    bool backgroundKnown;
    uint32_t foreground;
    uint32_t background;
  };
  // How many colours a cell in canonical form needs set from a pen, drawn the cheapest way.
  int ColoursNeeded(const Pen& pen, const SymbolCell& cell) const;
  // Writes a cell in canonical form with the glyph that needs the fewest colour changes for it
  // and the next cell drawn, when there is one (a lower half block for an upper one with the
  // colours swapped, and so on); returns what the cell shows, in canonical form.
  SymbolCell AppendCell(const SymbolCell& cell, const SymbolCell* next, CellBytes& out);
  // The bytes a cell takes in the colours already set, -1 when it needs others.
  int UncolouredBytes(const SymbolCell& cell) const;
  // Components each within tolerance (equal colours where the tolerance is 0).
  static bool Near(uint32_t a, uint32_t b, int tolerance);
  bool Looks(const SymbolCell& shown, const SymbolCell& asked, const SymbolCell& wanted) const;

  ColourDepth colours_;
  int keepTolerance_;
  int repeatTolerance_;
  SymbolGrid shown_;                // what the terminal shows, in canonical form
  SymbolGrid asked_;                // what each cell was last drawn for
  std::vector<char> scratch_;       // a frame's bytes, before they go out
  std::vector<SymbolCell> wanted_;  // a row's cells in canonical form
  std::vector<uint8_t> changed_;    // and which of them are drawn
  bool shownValid_ = false;
  int shownColumn_ = 0;
  int shownRow_ = 0;
  // The terminal's current colours as last set here; unknown after Forget.
  bool foregroundKnown_ = false;
  bool backgroundKnown_ = false;
  uint32_t foreground_ = 0;
  uint32_t background_ = 0;
};

// One form for cells that look the same: a blank or a full block as a blank in its colour
// (the foreground 0), a lower or right half block as an upper or left one with the colours
// swapped.
SymbolCell CanonicalCell(const SymbolCell& cell);

// The cursor moved to a cell, counted from 0 here and from 1 on the terminal.
void AppendMoveTo(int column, int row, std::string& out);

// The UTF-8 bytes of one character (for the door's callers that want UTF-8).
void AppendUtf8(char32_t symbol, std::string& out);

}  // namespace kelvaro::platform::chafa
