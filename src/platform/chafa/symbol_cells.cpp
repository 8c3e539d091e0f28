#include "platform/chafa/symbol_cells.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace kelvaro::platform::chafa {

namespace {

// The decimal digits of every byte value.
struct Digits {
  char text[4];
  uint8_t length;  // the digits'
};
const std::array<Digits, 256> ComponentDigits = [] {
  std::array<Digits, 256> table{};
  for (uint32_t value = 0; value < 256; ++value) {
    Digits& digits = table[value];
    const char* end = std::to_chars(digits.text, digits.text + 3, value).ptr;
    digits.length = static_cast<uint8_t>(end - digits.text);
  }
  return table;
}();

}  // namespace

// Where a frame's bytes go: a buffer made large enough beforehand, written without checks
// (a frame is tens of thousands of pieces of a few bytes).
struct CellBytes {
  char* at;
  void Put(char c) { *at++ = c; }
  void Put(std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
  void Number(uint32_t value) {
    if (value >= 1000) {
      at = std::to_chars(at, at + 10, value).ptr;
      return;
    }
    // Most numbers are colour components: up to three digits, without to_chars' general case.
    if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
    if (value >= 10) *at++ = static_cast<char>('0' + value / 10 % 10);
    *at++ = static_cast<char>('0' + value % 10);
  }
  void Utf8(char32_t symbol) {
    const auto c = static_cast<uint32_t>(symbol);
    if (c < 0x80) {
      Put(static_cast<char>(c));
    } else if (c < 0x800) {
      Put(static_cast<char>(0xC0 | (c >> 6)));
      Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      Put(static_cast<char>(0xE0 | (c >> 12)));
      Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      Put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      Put(static_cast<char>(0xF0 | (c >> 18)));
      Put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      Put(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  // A colour component's digits, written as four bytes at once (the buffer has room for the
  // spare one, which what follows overwrites).
  void Component(uint32_t value) {
    const Digits& digits = ComponentDigits[value & 0xFF];
    std::memcpy(at, digits.text, sizeof digits.text);
    at += digits.length;
  }
  void MoveTo(int column, int row) {
    Put("\x1b[");
    Number(static_cast<uint32_t>(row + 1));
    Put(';');
    Number(static_cast<uint32_t>(column + 1));
    Put('H');
  }
  void Forward(int cells) {
    Put("\x1b[");
    if (cells > 1) Number(static_cast<uint32_t>(cells));
    Put('C');
  }
};

namespace {

// The most one cell can take: a move, both colours in direct colour, a 4-byte glyph.
constexpr size_t MostCellBytes = 24 + 40 + 4;

// The parameters of one colour in a select-graphic-rendition sequence; base 30 for the
// foreground, 40 for the background.
void AppendColour(ColourDepth depth, uint32_t colour, int base, CellBytes& out) {
  switch (depth) {
    case ColourDepth::Direct:
      out.Number(static_cast<uint32_t>(base + 8));
      out.Put(";2;");
      out.Component(colour >> 16);
      out.Put(';');
      out.Component(colour >> 8);
      out.Put(';');
      out.Component(colour);
      return;
    case ColourDepth::Indexed256:
      out.Number(static_cast<uint32_t>(base + 8));
      out.Put(";5;");
      out.Number(colour & 0xFF);
      return;
    case ColourDepth::Indexed16:
    case ColourDepth::Indexed8:
      // The bright eight are 90..97 and 100..107.
      out.Number(colour < 8 ? static_cast<uint32_t>(base) + colour
                            : static_cast<uint32_t>(base + 60) + (colour & 7));
      return;
  }
}

int Utf8Bytes(char32_t symbol) {
  const auto c = static_cast<uint32_t>(symbol);
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The bytes of a step of the cursor over some cells.
int ForwardBytes(int cells) {
  int bytes = 3;
  for (int rest = cells; rest >= 10; rest /= 10) ++bytes;
  return cells > 1 ? bytes + 1 : bytes;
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

bool SymbolEncoder::Near(uint32_t a, uint32_t b, int tolerance) {
  // Without branches: a frame asks this tens of thousands of times with no pattern.
  const auto within = [&](int shift) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    return static_cast<unsigned>(d + tolerance) <= static_cast<unsigned>(2 * tolerance);
  };
  return (a >> 24) == (b >> 24) && (within(0) & within(8) & within(16));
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
  char bytes[MostCellBytes];
  CellBytes sink{bytes};
  sink.MoveTo(column, row);
  out.append(bytes, sink.at);
}

void AppendUtf8(char32_t symbol, std::string& out) {
  char bytes[4];
  CellBytes sink{bytes};
  sink.Utf8(symbol);
  out.append(bytes, sink.at);
}

void SymbolEncoder::Forget() {
  shownValid_ = false;
  foregroundKnown_ = backgroundKnown_ = false;
}

void SymbolEncoder::AppendColours(bool setForeground, uint32_t foreground, bool setBackground,
                                  uint32_t background, CellBytes& out) {
  if (!setForeground && !setBackground) return;
  out.Put("\x1b[");
  if (setForeground) AppendColour(colours_, foreground, 30, out);
  if (setForeground && setBackground) out.Put(';');
  if (setBackground) AppendColour(colours_, background, 40, out);
  out.Put('m');
  if (setForeground) {
    foreground_ = foreground;
    foregroundKnown_ = true;
  }
  if (setBackground) {
    background_ = background;
    backgroundKnown_ = true;
  }
}

int SymbolEncoder::ColoursNeeded(const Pen& pen, const SymbolCell& cell) const {
  const auto is = [this](bool known, uint32_t set, uint32_t colour) {
    return known && Near(set, colour, repeatTolerance_);
  };
  if (cell.symbol == U' ') {
    return is(pen.backgroundKnown, pen.background, cell.background) ||
                   is(pen.foregroundKnown, pen.foreground, cell.background)
               ? 0
               : 1;
  }
  const int direct = !is(pen.foregroundKnown, pen.foreground, cell.foreground) +
                     !is(pen.backgroundKnown, pen.background, cell.background);
  if (Inverse(cell.symbol) == 0) return direct;
  const int swapped = !is(pen.foregroundKnown, pen.foreground, cell.background) +
                      !is(pen.backgroundKnown, pen.background, cell.foreground);
  return std::min(direct, swapped);
}

SymbolCell SymbolEncoder::AppendCell(const SymbolCell& cell, const SymbolCell* next,
                                     CellBytes& out) {
  // Two ways to draw each cell, the first preferred: a blank in the background colour or a
  // full block in the foreground colour; a glyph, or its inverse with the colours swapped.
  // The way taken sets the fewest colours for this cell (and for a blank, for the next one
  // drawn too), then the fewest for this cell.
  const Pen pen{foregroundKnown_, backgroundKnown_, foreground_, background_};
  const auto is = [this](bool known, uint32_t set, uint32_t colour) {
    return known && Near(set, colour, repeatTolerance_);
  };
  const auto total = [&](int now, const Pen& after) {
    return now + (next != nullptr ? ColoursNeeded(after, *next) : 0);
  };
  if (cell.symbol == U' ') {
    const bool background = is(pen.backgroundKnown, pen.background, cell.background);
    const bool foreground = is(pen.foregroundKnown, pen.foreground, cell.background);
    bool blank = background || !foreground;
    if (!background && !foreground && next != nullptr) {
      blank = total(1, {pen.foregroundKnown, true, pen.foreground, cell.background}) <=
              total(1, {true, pen.backgroundKnown, cell.background, pen.background});
    }
    if (blank) {
      AppendColours(false, 0, !background, cell.background, out);
      out.Put(' ');
      return {U' ', 0, background_};
    }
    AppendColours(!foreground, cell.background, false, 0, out);
    out.Utf8(FullBlock);
    return {U' ', 0, foreground_};
  }
  // A glyph and its inverse leave the same two colours set, so the next cell cannot choose
  // between them.
  const bool foregroundDirect = is(pen.foregroundKnown, pen.foreground, cell.foreground);
  const bool backgroundDirect = is(pen.backgroundKnown, pen.background, cell.background);
  if (const char32_t inverse = Inverse(cell.symbol); inverse != 0) {
    const bool foregroundSwapped = is(pen.foregroundKnown, pen.foreground, cell.background);
    const bool backgroundSwapped = is(pen.backgroundKnown, pen.background, cell.foreground);
    if (!foregroundSwapped + !backgroundSwapped < !foregroundDirect + !backgroundDirect) {
      AppendColours(!foregroundSwapped, cell.background, !backgroundSwapped, cell.foreground, out);
      out.Utf8(inverse);
      return {cell.symbol, background_, foreground_};
    }
  }
  AppendColours(!foregroundDirect, cell.foreground, !backgroundDirect, cell.background, out);
  out.Utf8(cell.symbol);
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

int SymbolEncoder::UncolouredBytes(const SymbolCell& cell) const {
  const auto foregroundIs = [this](uint32_t colour) {
    return foregroundKnown_ && Near(foreground_, colour, repeatTolerance_);
  };
  const auto backgroundIs = [this](uint32_t colour) {
    return backgroundKnown_ && Near(background_, colour, repeatTolerance_);
  };
  if (cell.symbol == U' ') {
    if (backgroundIs(cell.background)) return 1;
    return foregroundIs(cell.background) ? Utf8Bytes(FullBlock) : -1;
  }
  if (foregroundIs(cell.foreground) && backgroundIs(cell.background)) {
    return Utf8Bytes(cell.symbol);
  }
  const char32_t inverse = Inverse(cell.symbol);
  if (inverse != 0 && foregroundIs(cell.background) && backgroundIs(cell.foreground)) {
    return Utf8Bytes(inverse);
  }
  return -1;
}

void SymbolEncoder::Encode(const SymbolGrid& next, int column, int row, std::string& out) {
  const bool diff = shownValid_ && shownColumn_ == column && shownRow_ == row &&
                    shown_.columns == next.columns && shown_.rows == next.rows;
  if (!diff) {
    shown_.Resize(next.columns, next.rows);
    asked_.Resize(next.columns, next.rows);
  }
  scratch_.resize(next.cells.size() * MostCellBytes);
  wanted_.resize(static_cast<size_t>(next.columns));
  changed_.resize(static_cast<size_t>(next.columns));
  CellBytes sink{scratch_.data()};
  for (int y = 0; y < next.rows; ++y) {
    for (int x = 0; x < next.columns; ++x) {
      SymbolCell& cell = wanted_[static_cast<size_t>(x)];
      cell = CanonicalCell(next.At(x, y));
      // Halves this close show as one colour: a blank in their mean, which needs one colour.
      if (cell.symbol != U' ' && Near(cell.foreground, cell.background, repeatTolerance_)) {
        cell = {U' ', 0, Mean(cell.foreground, cell.background)};
      }
      // A cell wanted as it was last drawn for still looks so: its colours are near those.
      const SymbolCell& asked = asked_.At(x, y);
      changed_[static_cast<size_t>(x)] =
          !diff || (!(cell == asked) && !Looks(shown_.At(x, y), asked, cell));
    }
    int cursor = -1;  // the column the cursor stands at on this row, -1 when elsewhere
    int x = 0;
    while (x < next.columns && !changed_[static_cast<size_t>(x)]) ++x;
    while (x < next.columns) {
      int following = x + 1;
      while (following < next.columns && !changed_[static_cast<size_t>(following)]) ++following;
      const SymbolCell* const after =
          following < next.columns ? &wanted_[static_cast<size_t>(following)] : nullptr;
      if (cursor < 0) {
        sink.MoveTo(column + x, row + y);
      } else if (cursor != x) {
        // Cells passed over that can be drawn again in the colours set, in fewer bytes than
        // the step over them takes, are drawn again.
        const int gap = x - cursor;
        int again = 0;
        for (int skipped = cursor; skipped < x && again >= 0; ++skipped) {
          const int bytes = UncolouredBytes(wanted_[static_cast<size_t>(skipped)]);
          again = bytes < 0 ? -1 : again + bytes;
        }
        if (again >= 0 && again < ForwardBytes(gap)) {
          for (int skipped = cursor; skipped < x; ++skipped) {
            const SymbolCell& drawn = wanted_[static_cast<size_t>(skipped)];
            shown_.At(skipped, y) = AppendCell(drawn, nullptr, sink);
            asked_.At(skipped, y) = drawn;
          }
        } else {
          sink.Forward(gap);
        }
      }
      // What the cell shows: the colours the terminal has, which may be near rather than equal.
      const SymbolCell& cell = wanted_[static_cast<size_t>(x)];
      shown_.At(x, y) = AppendCell(cell, after, sink);
      asked_.At(x, y) = cell;
      cursor = x + 1;
      x = following;
    }
  }
  out.append(scratch_.data(), sink.at);
  shownValid_ = true;
  shownColumn_ = column;
  shownRow_ = row;
}

}  // namespace kelvaro::platform::chafa
