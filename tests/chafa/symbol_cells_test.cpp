/*
 * Checks the exact bytes SymbolEncoder sends to turn what the terminal shows into a new
 * SymbolGrid. The encoder keeps state between calls, both the cells it has drawn and the colours
 * last set, so the order of Encode calls within a test matters and the expected strings build on
 * one another. The first tests cover whole and partial redraws, the later ones the savings: glyphs
 * swapped to reuse set colours, near colours treated as equal, and short runs redrawn instead of
 * stepped over.
 */
#include "platform/chafa/symbol_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvaro::platform::chafa {
namespace {

constexpr char32_t Upper = U'\u2580';  // upper half block
constexpr char32_t Full = U'\u2588';

SymbolGrid Grid(int columns, int rows, SymbolCell fill) {
  SymbolGrid grid;
  grid.Resize(columns, rows);
  for (auto& cell : grid.cells) cell = fill;
  return grid;
}

// Returns only the bytes of this call; an empty string means the terminal already shows the grid.
// The encoder remembers the grid afterwards, so a call also serves to set up the next one. Column
// and row count from 0, while the escape sequences count from 1.
std::string Encoded(SymbolEncoder& encoder, const SymbolGrid& grid, int column = 0, int row = 0) {
  std::string out;
  encoder.Encode(grid, column, row, out);
  return out;
}

TEST(SymbolCells, FirstFrameWholeThenOnlyTheChangedCells) {
  SymbolEncoder encoder(ColourDepth::Direct);
  SymbolGrid grid = Grid(3, 2, {Upper, 0xFF0000, 0x0000FF});
  // The grid stands at column 4, row 2 (from 0): each row starts with a move, the colours are
  // set once.
  EXPECT_EQ(Encoded(encoder, grid, 4, 2),
            "\x1b[3;5H\x1b[38;2;255;0;0;48;2;0;0;255m▀▀▀"
            "\x1b[4;5H▀▀▀");
  EXPECT_EQ(Encoded(encoder, grid, 4, 2), "") << "the same grid again";

  // This cell leaves green as the set foreground. The red full block at the end therefore finds
  // red in neither colour, although red was the foreground of the whole first frame.
  grid.At(1, 0).foreground = 0x00FF00;
  grid.At(0, 1).symbol = U' ';
  grid.At(2, 1).symbol = Full;
  EXPECT_EQ(Encoded(encoder, grid, 4, 2),
            "\x1b[3;6H\x1b[38;2;0;255;0m▀"
            // a blank needs its background only, which is still blue
            "\x1b[4;5H "
            // two cells on: a step forward, not a whole move; a full block in a colour neither
            // set is a blank in that background
            "\x1b[C\x1b[48;2;255;0;0m ");
}

TEST(SymbolCells, WholeAgainAfterForgetOrAMove) {
  SymbolEncoder encoder(ColourDepth::Direct);
  const SymbolGrid grid = Grid(2, 1, {Upper, 0x102030, 0x405060});
  const std::string whole = Encoded(encoder, grid);
  encoder.Forget();
  // Forget drops the cells and the set colours. A move or a new size, as below, drops just the
  // cells: the whole grid is drawn again, but with no colour sequence, because the terminal still
  // has the right ones set.
  EXPECT_EQ(Encoded(encoder, grid), whole) << "after Forget, colours set again too";
  EXPECT_EQ(Encoded(encoder, grid, 1, 0), "\x1b[1;2H▀▀") << "moved one column: every cell";
  EXPECT_EQ(Encoded(encoder, Grid(3, 1, {Upper, 0x102030, 0x405060}), 1, 0), "\x1b[1;2H▀▀▀")
      << "another size: every cell";
}

TEST(SymbolCells, ColourSequencesForEachDepth) {
  struct Row {
    ColourDepth depth;
    SymbolCell cell;
    std::string expected;
  };
  // In 16 colours, indices 0 to 7 are 30 to 37 as foreground and 40 to 47 as background; 8 to 15
  // are 90 to 97 and 100 to 107. So background 12 is 100 + 4 = 104 and foreground 15 is 90 + 7 =
  // 97. Blanks and full blocks set one colour, always as the background.
  const Row rows[] = {
      {ColourDepth::Direct, {Upper, 0x010203, 0xFFFEFD}, "\x1b[38;2;1;2;3;48;2;255;254;253m▀"},
      {ColourDepth::Indexed256, {Upper, 17, 231}, "\x1b[38;5;17;48;5;231m▀"},
      {ColourDepth::Indexed16, {Upper, 1, 12}, "\x1b[31;104m▀"},
      {ColourDepth::Indexed16, {Upper, 15, 0}, "\x1b[97;40m▀"},
      {ColourDepth::Indexed8, {Upper, 7, 4}, "\x1b[37;44m▀"},
      {ColourDepth::Direct, {U' ', 0x111111, 0x222222}, "\x1b[48;2;34;34;34m "},
      {ColourDepth::Direct, {Full, 0x111111, 0x222222}, "\x1b[48;2;17;17;17m "},
  };
  for (const Row& row : rows) {
    // A new encoder for each row has no colours set yet, so the full sequence must appear.
    SymbolEncoder encoder(row.depth);
    EXPECT_EQ(Encoded(encoder, Grid(1, 1, row.cell)), "\x1b[1;1H" + row.expected)
        << row.expected.substr(1);
  }
}

TEST(SymbolCells, TheGlyphThatNeedsNoNewColours) {
  constexpr char32_t Lower = U'\u2584';
  SymbolEncoder encoder(ColourDepth::Direct);
  // The first cell sets red on blue, and the other three are then drawn from those two colours by
  // choice of glyph alone.
  SymbolGrid grid = Grid(4, 1, {Upper, 0xFF0000, 0x0000FF});
  grid.At(1, 0) = {Lower, 0xFF0000, 0x0000FF};  // blue above red: an upper half, swapped
  grid.At(2, 0) = {U' ', 0, 0xFF0000};          // red: the foreground's full block
  grid.At(3, 0) = {Full, 0x0000FF, 0};          // blue: the background's blank
  EXPECT_EQ(Encoded(encoder, grid), "\x1b[1;1H\x1b[38;2;255;0;0;48;2;0;0;255m▀▄█ ");
  EXPECT_EQ(Encoded(encoder, grid), "") << "the same grid: nothing";
  SymbolGrid same = grid;
  // Each cell now has another glyph with its colours rearranged to give the same picture. The
  // colour a glyph does not show, such as 0x123456 behind a full block, must not count as a
  // change.
  same.At(1, 0) = {Upper, 0x0000FF, 0xFF0000};
  same.At(2, 0) = {Full, 0xFF0000, 0x123456};
  same.At(3, 0) = {U' ', 0x654321, 0x0000FF};
  EXPECT_EQ(Encoded(encoder, same), "") << "other glyphs that look the same: nothing";
  // Equal looks get one form: lower becomes upper and right becomes left with the colours swapped,
  // a full block becomes a blank in its own colour, and a blank's unseen foreground is set to 0.
  // Cells can then be compared field by field.
  EXPECT_EQ(CanonicalCell({Lower, 1, 2}), (SymbolCell{Upper, 2, 1}));
  EXPECT_EQ(CanonicalCell({U'\u2590', 1, 2}), (SymbolCell{U'\u258C', 2, 1}));
  EXPECT_EQ(CanonicalCell({Full, 1, 2}), (SymbolCell{U' ', 0, 1}));
  EXPECT_EQ(CanonicalCell({U' ', 1, 2}), (SymbolCell{U' ', 0, 2}));
}

TEST(SymbolCells, NearColoursAreSentOnceAndAFadeStillShows) {
  // The 8 is how far a cell's colour may move from the one it was drawn for before it is sent
  // again; the 16 is how far a wanted colour may be from one already set and still be drawn in it.
  // Both limits are inclusive and apply to each component.
  SymbolEncoder encoder(ColourDepth::Direct, 8, 16);
  SymbolGrid grid = Grid(2, 1, {Upper, 0x808080, 0x000000});
  grid.At(1, 0).foreground = 0x8C8C80;  // within 16 of the colour set: drawn in it
  EXPECT_EQ(Encoded(encoder, grid), "\x1b[1;1H\x1b[38;2;128;128;128;48;2;0;0;0m▀▀");
  EXPECT_EQ(Encoded(encoder, grid), "") << "a cell shown near its colour is not sent again";

  grid.At(0, 0).foreground = 0x888888;  // moved by 8 since it was drawn: kept
  EXPECT_EQ(Encoded(encoder, grid), "");
  grid.At(0, 0).foreground = 0xA0A0A0;
  EXPECT_EQ(Encoded(encoder, grid), "\x1b[1;1H\x1b[38;2;160;160;160m▀");

  // A slow fade of the second cell, shown in its neighbour's colour: kept while it stays near
  // both what it was drawn for and what it shows; at 20 from what it shows it follows.
  const uint32_t fade[] = {0x909084, 0x949488, 0x98988C};
  std::string out;
  for (const uint32_t colour : fade) {
    grid.At(1, 0).foreground = colour;
    out += Encoded(encoder, grid);
  }
  EXPECT_EQ(out, "\x1b[1;2H\x1b[38;2;148;148;136m▀");

  SymbolEncoder indexed(ColourDepth::Indexed256, 8, 16);
  SymbolGrid cube = Grid(2, 1, {Upper, 20, 16});
  cube.At(1, 0).foreground = 21;  // an index is a colour of its own, however close the number
  EXPECT_EQ(Encoded(indexed, cube), "\x1b[1;1H\x1b[38;5;20;48;5;16m▀\x1b[38;5;21m▀");
}

TEST(SymbolCells, HalvesOfNearlyOneColourAreABlankInTheirMean) {
  struct Row {
    const char* what;
    ColourDepth depth;
    SymbolCell cell;
    std::string expected;
  };
  // The limit is 16 in every component, inclusive: 0x60 and 0x70 merge into 0x68 (104), 0x60 and
  // 0x71 do not. In the second row 10, 11 and 12 against 0 give 5, 5.5 and 6, sent as 5, 6 and 6.
  const Row rows[] = {
      {"16 apart in one component: one colour",
       ColourDepth::Direct,
       {Upper, 0x405060, 0x405070},
       "\x1b[48;2;64;80;104m "},
      {"every component near: the mean of each, halves rounded up",
       ColourDepth::Direct,
       {Upper, 0x0A0B0C, 0x000000},
       "\x1b[48;2;5;6;6m "},
      {"17 apart: both halves",
       ColourDepth::Direct,
       {Upper, 0x405060, 0x405071},
       "\x1b[38;2;64;80;96;48;2;64;80;113m▀"},
      {"equal indices: a blank", ColourDepth::Indexed256, {Upper, 30, 30}, "\x1b[48;5;30m "},
      {"neighbouring indices are other colours",
       ColourDepth::Indexed256,
       {Upper, 30, 31},
       "\x1b[38;5;30;48;5;31m▀"},
  };
  for (const Row& row : rows) {
    SymbolEncoder encoder(row.depth, 8, 16);
    EXPECT_EQ(Encoded(encoder, Grid(1, 1, row.cell)), "\x1b[1;1H" + row.expected) << row.what;
  }
}

TEST(SymbolCells, FewerBytesThanAStepOrTheNextCellsColours) {
  constexpr uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, Y = 0xFFFF00;
  struct Row {
    const char* what;
    std::vector<SymbolCell> before;  // drawn first, when there is a before
    std::vector<SymbolCell> after;
    std::string expected;  // the bytes of after
  };
  // A step forward takes three bytes, or four with a count, a blank one byte and a half block
  // three in UTF-8; on a tie the step wins. In the last two rows the blank's green replaces
  // whichever colour the next cell does not need, so that cell sets one colour instead of two.
  const Row rows[] = {
      {"a blank passed over, in the background set, is drawn again: one byte, not three",
       {{Upper, R, B}, {U' ', 0, B}, {Upper, R, B}},
       {{Upper, G, B}, {U' ', 0, B}, {Upper, G, B}},
       "\x1b[1;1H\x1b[38;2;0;255;0m▀ ▀"},
      {"two blanks: two bytes, not four",
       {{Upper, R, B}, {U' ', 0, B}, {U' ', 0, B}, {Upper, R, B}},
       {{Upper, G, B}, {U' ', 0, B}, {U' ', 0, B}, {Upper, G, B}},
       "\x1b[1;1H\x1b[38;2;0;255;0m▀  ▀"},
      {"a half block passed over takes as many bytes as the step: the step",
       {{Upper, R, B}, {Upper, G, B}, {Upper, R, B}},
       {{Upper, G, B}, {Upper, G, B}, {Upper, G, B}},
       "\x1b[1;1H\x1b[38;2;0;255;0m▀\x1b[C▀"},
      {"a blank that needs its colour set when another is: the step",
       {{Upper, R, B}, {U' ', 0, B}, {Upper, R, B}},
       {{Upper, G, Y}, {U' ', 0, B}, {Upper, G, Y}},
       "\x1b[1;1H\x1b[38;2;0;255;0;48;2;255;255;0m▀\x1b[C▀"},
      {"a new blank as a full block, when the next cell needs the background kept",
       {},
       {{Upper, R, B}, {U' ', 0, G}, {Upper, Y, B}},
       "\x1b[1;1H\x1b[38;2;255;0;0;48;2;0;0;255m▀\x1b[38;2;0;255;0m█\x1b[38;2;255;255;0m▀"},
      {"a new blank in the background, when the next cell needs the foreground kept",
       {},
       {{Upper, R, B}, {U' ', 0, G}, {Upper, R, Y}},
       "\x1b[1;1H\x1b[38;2;255;0;0;48;2;0;0;255m▀\x1b[48;2;0;255;0m \x1b[48;2;255;255;0m▀"},
  };
  for (const Row& row : rows) {
    SymbolEncoder encoder(ColourDepth::Direct, 8, 16);
    SymbolGrid grid;
    // The bytes of the earlier frame are thrown away; the call just teaches the encoder what is on
    // the terminal. Where there is a before, it has the size of after, since another size would
    // force a whole redraw.
    if (!row.before.empty()) {
      grid.Resize(static_cast<int>(row.before.size()), 1);
      grid.cells = row.before;
      Encoded(encoder, grid);
    }
    grid.Resize(static_cast<int>(row.after.size()), 1);
    grid.cells = row.after;
    EXPECT_EQ(Encoded(encoder, grid), row.expected) << row.what;
  }
}

TEST(SymbolCells, Utf8) {
  struct Row {
    char32_t symbol;
    std::string expected;
  };
  // One symbol for each UTF-8 length from one to four bytes. U+00E9 splits into 00011 and 101001,
  // giving 0xC0 + 0x03 and 0x80 + 0x29. Symbols that are not blocks keep both colours and their
  // glyph.
  const Row rows[] = {{U'A', "A"},
                      {U'\u00e9', "\xc3\xa9"},
                      {Upper, "\xe2\x96\x80"},
                      {U'\U0001FB00', "\xf0\x9f\xac\x80"}};
  for (const Row& row : rows) {
    SymbolEncoder encoder(ColourDepth::Direct);
    EXPECT_EQ(Encoded(encoder, Grid(1, 1, {row.symbol, 0xFF0000, 0x0000FF})),
              "\x1b[1;1H\x1b[38;2;255;0;0;48;2;0;0;255m" + row.expected)
        << static_cast<uint32_t>(row.symbol);
  }
}

}  // namespace
}  // namespace kelvaro::platform::chafa
