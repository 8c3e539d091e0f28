/*
 * Turns a sampled picture, two colours to a cell, into the bytes that bring a terminal up to date.
 * Encode reduces each cell to the terminal's colours, skips those equal to shown_, and decides how
 * the cursor gets to the rest. For each cell it draws, Choose picks the glyph that suits the pen's
 * present colours, and DoorPen::Set then sends just the attributes that differ. shown_ and pen_
 * stand for what the terminal holds, so DoorEncoder::Forget must follow whatever else clears it.
 */
#include "platform/door/door_cells.h"

#include "pc/code_page_437.h"
#include "platform/chafa/symbol_cells.h"

namespace kelvaro::platform::door {

namespace {

// The first 8 colours are the ones a background can be without iCE colours.
constexpr int NormalColours = 8;
constexpr int AllColours = 16;

// Sums the squared differences of the three 8-bit channels: differences of 10, 0 and 20 give 500.
int DistanceSquared(uint32_t rgb, uint8_t colour) {
  const uint32_t palette = chafa::AnsiColours[colour];
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d =
        static_cast<int>((rgb >> shift) & 0xFF) - static_cast<int>((palette >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

uint8_t Nearest(uint32_t rgb, int count) {
  return static_cast<uint8_t>(chafa::NearestAnsiColour(rgb, count));
}

void AppendNumber(int value, std::string& out) {
  out += std::to_string(value);
}

}  // namespace

// Without iCE colours three layouts compete by their summed error: upper half in front, lower half
// in front, or one colour for both. Bright 12 over bright 9 cannot be had, so either one half
// falls back to a colour of 0-7 or both share one. On a tie the single colour wins, then the upper
// half in front.
DoorCell ChooseDoorCell(uint32_t upper, uint32_t lower, bool ice) {
  uint8_t top, bottom;
  if (ice) {
    top = Nearest(upper, AllColours);
    bottom = Nearest(lower, AllColours);
  } else {
    // One half is the foreground, any of 16; the other the background, one of the first 8.
    const uint8_t upperBright = Nearest(upper, AllColours);
    const uint8_t lowerNormal = Nearest(lower, NormalColours);
    const uint8_t lowerBright = Nearest(lower, AllColours);
    const uint8_t upperNormal = Nearest(upper, NormalColours);
    const int upperInFront =
        DistanceSquared(upper, upperBright) + DistanceSquared(lower, lowerNormal);
    const int lowerInFront =
        DistanceSquared(lower, lowerBright) + DistanceSquared(upper, upperNormal);
    // Or one colour all over, a full block where it is bright.
    const uint8_t whole =
        DistanceSquared(upper, upperBright) + DistanceSquared(lower, upperBright) <=
                DistanceSquared(upper, lowerBright) + DistanceSquared(lower, lowerBright)
            ? upperBright
            : lowerBright;
    const int allOver = DistanceSquared(upper, whole) + DistanceSquared(lower, whole);
    if (allOver <= upperInFront && allOver <= lowerInFront) {
      top = bottom = whole;
    } else if (upperInFront <= lowerInFront) {
      top = upperBright;
      bottom = lowerNormal;
    } else {
      top = upperNormal;
      bottom = lowerBright;
    }
  }
  // A blank stores its colour in both halves, so that the memberwise comparison in Encode finds
  // two blanks of one colour equal.
  return top == bottom ? DoorCell{true, top, top} : DoorCell{false, top, bottom};
}

void AppendDoorMoveTo(int column, int row, std::string& out) {
  out += "\x1b[";
  AppendNumber(row + 1, out);
  out += ';';
  AppendNumber(column + 1, out);
  out += 'H';
}

// A grid of 0 by 0 matches no picture that has cells, so the next Encode draws them all, and the
// unknown pen makes its first Set begin with a reset.
void DoorEncoder::Forget() {
  shownColumns_ = shownRows_ = 0;
  shown_.clear();
  pen_.Forget();
}

// Finds the glyph that gives the cell's look with the fewest colour changes. With the pen at 7 on
// 0, a blank of colour 7 becomes a full block and one of colour 0 a space, neither needing an
// attribute.
DoorEncoder::Drawn DoorEncoder::Choose(const DoorCell& cell) const {
  const auto backgroundAllowed = [this](uint8_t colour) {
    return options_.ice || colour < NormalColours;
  };
  const auto changes = [this](const Drawn& drawn, bool usesForeground, bool usesBackground) {
    if (!pen_.Known()) return 2;
    return (usesForeground && drawn.foreground != pen_.Foreground()) +
           (usesBackground && drawn.background != pen_.Background());
  };
  if (cell.blank) {
    // A blank in the background colour, or a full block in the foreground colour; the colour the
    // blank does not need stays as it is.
    const Drawn full{FullBlock, cell.upper, pen_.Background()};
    if (!backgroundAllowed(cell.upper)) return full;
    const Drawn blank{Blank, pen_.Foreground(), cell.upper};
    return changes(full, true, false) < changes(blank, false, true) ? full : blank;
  }
  const Drawn upper{UpperHalfBlock, cell.upper, cell.lower};
  const Drawn lower{LowerHalfBlock, cell.lower, cell.upper};
  // A bright half has to be the foreground when iCE colours are off. This relies on ChooseDoorCell
  // leaving at most one half bright in that case.
  if (!backgroundAllowed(cell.lower)) return lower;
  if (!backgroundAllowed(cell.upper)) return upper;
  return changes(lower, true, true) < changes(upper, true, true) ? lower : upper;
}

bool DoorEncoder::Drawable(const DoorCell& cell) const {
  if (!pen_.Known()) return false;
  const Drawn drawn = Choose(cell);
  return drawn.foreground == pen_.Foreground() && drawn.background == pen_.Background();
}

void DoorPen::Set(uint8_t foreground, uint8_t background, std::string& out) {
  if (known_ && foreground == foreground_ && background == background_) return;
  const bool bold = foreground >= NormalColours;
  const bool blink = background >= NormalColours;
  const bool boldNow = known_ && foreground_ >= NormalColours;
  const bool blinkNow = known_ && background_ >= NormalColours;
  // Bold and blink are turned off by a reset alone, after which every attribute is set again.
  const bool reset = !known_ || (boldNow && !bold) || (blinkNow && !blink);
  std::string parameters;
  const auto add = [&parameters](int value) {
    if (!parameters.empty()) parameters += ';';
    AppendNumber(value, parameters);
  };
  // The reset goes first because it would undo whatever preceded it. Going from 15 on 1 to 7 on 1
  // drops bold and gives 0;37;41, while the way back needs just 1.
  if (reset) add(0);
  if (bold && (reset || !boldNow)) add(1);
  if (blink && (reset || !blinkNow)) add(5);
  if (reset || (foreground & 7) != (foreground_ & 7)) add(30 + (foreground & 7));
  if (reset || (background & 7) != (background_ & 7)) add(40 + (background & 7));
  // The list cannot be empty here: colours that differ do so in their low three bits or in
  // brightness, and either adds a parameter. An empty one would act as a reset.
  out += "\x1b[";
  out += parameters;
  out += 'm';
  known_ = true;
  foreground_ = foreground;
  background_ = background;
}

void AppendDoorCharacter(uint8_t code, bool utf8, std::string& out) {
  if (utf8) {
    chafa::AppendUtf8(pc::Cp437ToUnicode(code), out);
  } else {
    out += static_cast<char>(code);
  }
}

void DoorEncoder::AppendGlyph(uint8_t glyph, std::string& out) const {
  AppendDoorCharacter(glyph, options_.utf8, out);
}

void DoorEncoder::Encode(const chafa::HalfBlockSampler& picture, int column, int row,
                         std::string& out) {
  const int columns = picture.Columns();
  const int rows = picture.Rows();
  const bool diff =
      shownColumns_ == columns && shownRows_ == rows && shownColumn_ == column && shownRow_ == row;
  if (!diff) {
    shown_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), DoorCell{});
    shownColumns_ = columns;
    shownRows_ = rows;
    shownColumn_ = column;
    shownRow_ = row;
  }
  // The whole row is chosen before any of it is drawn, since a gap may be closed by drawing its
  // unchanged cells again.
  std::vector<DoorCell> line(static_cast<size_t>(columns));
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      line[static_cast<size_t>(x)] =
          ChooseDoorCell(picture.Upper(x, y), picture.Lower(x, y), options_.ice);
    }
    DoorCell* shown = shown_.data() + static_cast<size_t>(y) * static_cast<size_t>(columns);
    int cursor = -1;  // the column the cursor stands at on this row, -1 when elsewhere
    for (int x = 0; x < columns; ++x) {
      const DoorCell& cell = line[static_cast<size_t>(x)];
      if (diff && cell == shown[x]) continue;
      bool moved = cursor < 0;
      if (!moved && cursor != x) {
        // Cells passed over are drawn again when that takes fewer bytes than a move: a glyph
        // is one byte in code page 437.
        std::string move;
        AppendDoorMoveTo(column + x, row + y, move);
        // A move to column 9, row 4 is ESC[5;10H, 7 bytes, so a gap of up to 6 cells is redrawn if
        // each one shows in the pen's present colours. In UTF-8 a block glyph takes 3 bytes, so
        // the move is sent instead.
        bool again = !options_.utf8 && x - cursor < static_cast<int>(move.size());
        for (int skipped = cursor; again && skipped < x; ++skipped) {
          again = Drawable(line[static_cast<size_t>(skipped)]);
        }
        if (again) {
          for (int skipped = cursor; skipped < x; ++skipped) {
            AppendGlyph(Choose(line[static_cast<size_t>(skipped)]).glyph, out);
          }
        } else {
          out += move;
        }
      } else if (moved) {
        // The first cell drawn on each row gets an absolute move, so it does not matter where the
        // cursor went after the last column of the row above.
        AppendDoorMoveTo(column + x, row + y, out);
      }
      // Choose has to run before Set, as it weighs the glyphs against the colours still in force.
      const Drawn drawn = Choose(cell);
      pen_.Set(drawn.foreground, drawn.background, out);
      AppendGlyph(drawn.glyph, out);
      shown[x] = cell;
      cursor = x + 1;
    }
  }
}

}  // namespace kelvaro::platform::door
