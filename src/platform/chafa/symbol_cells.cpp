/*
 * Turns a grid of cells into escape sequences for the cells that differ from the grid encoded
 * before. Encode brings each cell to canonical form, Looks decides whether the terminal already
 * shows it closely enough, and AppendCell picks glyph and colours for the rest. The record kept
 * between calls (shown_, asked_ and the two current colours) holds only while the appended bytes
 * reach the terminal complete and in order; when they do not, Forget has to come before the next
 * Encode.
 */
#include "platform/chafa/symbol_cells.h"

#include <charconv>

namespace kelvaro::platform::chafa {

namespace {

// A uint32_t has at most ten decimal digits, so the buffer always has room and the result needs no
// error check.
void AppendNumber(uint32_t value, std::string& out) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The terminal takes a missing count as one, so a single step goes without its digit.
void AppendForward(int cells, std::string& out) {
  out += "\x1b[";
  if (cells > 1) AppendNumber(static_cast<uint32_t>(cells), out);
  out += 'C';
}

// The parameters of one colour in a select-graphic-rendition sequence; base 30 for the
// foreground, 40 for the background.
void AppendColour(ColourDepth depth, uint32_t colour, int base, std::string& out) {
  switch (depth) {
    // As a foreground, 0xFF8000 becomes 38;2;255;128;0.
    case ColourDepth::Direct:
      AppendNumber(static_cast<uint32_t>(base + 8), out);
      out += ";2;";
      AppendNumber((colour >> 16) & 0xFF, out);
      out += ';';
      AppendNumber((colour >> 8) & 0xFF, out);
      out += ';';
      AppendNumber(colour & 0xFF, out);
      return;
    case ColourDepth::Indexed256:
      AppendNumber(static_cast<uint32_t>(base + 8), out);
      out += ";5;";
      AppendNumber(colour & 0xFF, out);
      return;
    // Foreground index 3 gives 33; index 9 gives 30 + 60 + 1 = 91.
    case ColourDepth::Indexed16:
    case ColourDepth::Indexed8:
      // The bright eight are 90..97 and 100..107.
      AppendNumber(colour < 8 ? static_cast<uint32_t>(base) + colour
                              : static_cast<uint32_t>(base + 60) + (colour & 7),
                   out);
      return;
  }
}

// The glyph that shows the same cell with foreground and background swapped, or 0.
char32_t Inverse(char32_t symbol) {
  // Lower and right halves need no case here, as CanonicalCell has already turned them into these
  // two.
  switch (symbol) {
    case UpperHalf:
      return LowerHalf;
    case LeftHalf:
      return RightHalf;
    default:
      return 0;
  }
}

// The mean of two packed direct colours, component by component (equal indices are their own).
uint32_t Mean(uint32_t a, uint32_t b) {
  if (a == b) return a;
  uint32_t mean = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Rounds up: 10 and 13 give 12. Even 255 with 255 stays 255, so nothing carries into the next
    // component.
    mean |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + 1) / 2) << shift;
  }
  return mean;
}

}  // namespace

bool SymbolEncoder::Near(uint32_t a, uint32_t b, int tolerance) const {
  if (a == b) return true;
  // Neighbouring indices may be quite different colours, so for them only equality counts.
  if (colours_ != ColourDepth::Direct || tolerance == 0) return false;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (da > tolerance || da < -tolerance) return false;
  }
  return true;
}

// Both comparisons are needed, since shown may already be off by the repeat tolerance. With keep 8
// and repeat 4, a component asked as 100 and shown as 104 is drawn again for 95: that is 5 from
// asked, but 9 from shown.
bool SymbolEncoder::Looks(const SymbolCell& shown, const SymbolCell& asked,
                          const SymbolCell& wanted) const {
  const auto near = [&](uint32_t SymbolCell::*colour) {
    return Near(asked.*colour, wanted.*colour, keepTolerance_) &&
           Near(shown.*colour, wanted.*colour, repeatTolerance_);
  };
  return shown.symbol == wanted.symbol && near(&SymbolCell::background) &&
         (wanted.symbol == U' ' || near(&SymbolCell::foreground));
}

void AppendMoveTo(int column, int row, std::string& out) {
  out += "\x1b[";
  AppendNumber(static_cast<uint32_t>(row + 1), out);
  out += ';';
  AppendNumber(static_cast<uint32_t>(column + 1), out);
  out += 'H';
}

// U+2580 takes the three-byte branch and gives E2 96 80.
void AppendUtf8(char32_t symbol, std::string& out) {
  const auto c = static_cast<uint32_t>(symbol);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void SymbolEncoder::Forget() {
  shownValid_ = false;
  foregroundKnown_ = backgroundKnown_ = false;
}

void SymbolEncoder::AppendColours(bool setForeground, uint32_t foreground, bool setBackground,
                                  uint32_t background, std::string& out) {
  // An empty parameter list would reset all the terminal's attributes, so nothing is sent at all.
  if (!setForeground && !setBackground) return;
  out += "\x1b[";
  if (setForeground) AppendColour(colours_, foreground, 30, out);
  if (setForeground && setBackground) out += ';';
  if (setBackground) AppendColour(colours_, background, 40, out);
  out += 'm';
  if (setForeground) {
    foreground_ = foreground;
    foregroundKnown_ = true;
  }
  if (setBackground) {
    background_ = background;
    backgroundKnown_ = true;
  }
}

SymbolCell SymbolEncoder::AppendCell(const SymbolCell& cell, std::string& out) {
  const auto foregroundIs = [this](uint32_t colour) {
    return foregroundKnown_ && Near(foreground_, colour, repeatTolerance_);
  };
  const auto backgroundIs = [this](uint32_t colour) {
    return backgroundKnown_ && Near(background_, colour, repeatTolerance_);
  };
  if (cell.symbol == U' ') {
    // A blank in the background colour, or a full block in the foreground colour.
    if (!backgroundIs(cell.background) && foregroundIs(cell.background)) {
      AppendUtf8(FullBlock, out);
      return {U' ', 0, foreground_};
    }
    AppendColours(false, 0, !backgroundIs(cell.background), cell.background, out);
    out += ' ';
    return {U' ', 0, background_};
  }
  const char32_t inverse = Inverse(cell.symbol);
  // Counts the colour changes each way. With red set over blue, an upper half of blue over red
  // needs two directly but none as a lower half; a tie keeps the direct glyph.
  const int direct = !foregroundIs(cell.foreground) + !backgroundIs(cell.background);
  const int swapped = !foregroundIs(cell.background) + !backgroundIs(cell.foreground);
  if (inverse != 0 && swapped < direct) {
    AppendColours(!foregroundIs(cell.background), cell.background, !backgroundIs(cell.foreground),
                  cell.foreground, out);
    AppendUtf8(inverse, out);
    // The inverse glyph shows the terminal's background in the cell's foreground half, so the two
    // current colours go back swapped.
    return {cell.symbol, background_, foreground_};
  }
  AppendColours(!foregroundIs(cell.foreground), cell.foreground, !backgroundIs(cell.background),
                cell.background, out);
  AppendUtf8(cell.symbol, out);
  return {cell.symbol, foreground_, background_};
}

SymbolCell CanonicalCell(const SymbolCell& cell) {
  switch (cell.symbol) {
    case U' ':
      return {U' ', 0, cell.background};
    case FullBlock:
      return {U' ', 0, cell.foreground};
    case LowerHalf:
      return {UpperHalf, cell.background, cell.foreground};
    case RightHalf:
      return {LeftHalf, cell.background, cell.foreground};
    default:
      return cell;
  }
}

void SymbolEncoder::Encode(const SymbolGrid& next, int column, int row, std::string& out) {
  // A grid of another place or size is drawn whole, but cells that only the old one covered are
  // not erased here.
  const bool diff = shownValid_ && shownColumn_ == column && shownRow_ == row &&
                    shown_.columns == next.columns && shown_.rows == next.rows;
  if (!diff) {
    shown_.Resize(next.columns, next.rows);
    asked_.Resize(next.columns, next.rows);
  }
  for (int y = 0; y < next.rows; ++y) {
    int cursor = -1;  // the column the cursor stands at on this row, -1 when elsewhere
    for (int x = 0; x < next.columns; ++x) {
      SymbolCell cell = CanonicalCell(next.At(x, y));
      // Halves this close show as one colour: a blank in their mean, which needs one colour.
      if (cell.symbol != U' ' && Near(cell.foreground, cell.background, repeatTolerance_)) {
        cell = {U' ', 0, Mean(cell.foreground, cell.background)};
      }
      SymbolCell& shown = shown_.At(x, y);
      SymbolCell& asked = asked_.At(x, y);
      // asked keeps its old value for a skipped cell, so a slow fade adds up against it until the
      // cell is drawn again.
      if (diff && Looks(shown, asked, cell)) continue;
      if (cursor < 0) {
        AppendMoveTo(column + x, row + y, out);
      } else if (cursor != x) {
        // After a cell drawn at x = 3 the cursor stands at 4, so the next one at 7 needs a step of
        // 3.
        AppendForward(x - cursor, out);
      }
      // What the cell shows: the colours the terminal has, which may be near rather than equal.
      shown = AppendCell(cell, out);
      asked = cell;
      cursor = x + 1;
    }
  }
  shownValid_ = true;
  shownColumn_ = column;
  shownRow_ = row;
}

}  // namespace kelvaro::platform::chafa
