/*
 * Drives a ModelConsole through its cursor, write, colour and clear calls, then reads the outcome
 * back through Screen(): cells, row text, cursor and attribute. Positions are given column first
 * and count from 1, on a screen of 80 columns by 25 rows. A console carries its contents, cursor
 * and colour from one step to the next, so the order of the steps inside a test matters. Nothing
 * passes between tests, since they all build consoles of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/text_screen.h"

namespace kelvaro {

namespace {

using pc::ModelConsole;
using pc::TextScreen;

TEST(TextScreen, WritesWrapAfterColumn80AndScrollOnTheBottomRow) {
  pc::ModelConsole console;
  console.GotoXY(79, 3);
  console.Write("abc");
  EXPECT_EQ(console.Screen().Cell(79, 3).character, 'a');
  EXPECT_EQ(console.Screen().Cell(80, 3).character, 'b');
  EXPECT_EQ(console.Screen().RowText(4), "c") << "after column 80 at column 1 of the next row";
  EXPECT_EQ(console.Screen().CursorColumn(), 2);
  EXPECT_EQ(console.Screen().CursorRow(), 4);

  // The c still on row 4 and this word on row 1 are markers for how far the coming scroll moves
  // things. A second scroll would leave the c on row 2.
  console.GotoXY(1, 1);
  console.Write("top");
  console.GotoXY(80, 25);
  console.Write("xy");
  // RowText keeps the blanks before the text and drops those after it, so the 79 spaces have to be
  // spelled out here while "y" stands alone.
  EXPECT_EQ(console.Screen().RowText(24), std::string(79, ' ') + "x") << "scrolled up by one";
  EXPECT_EQ(console.Screen().RowText(25), "y");
  EXPECT_EQ(console.Screen().RowText(3), "c") << "row 4 moved up to row 3";
  EXPECT_EQ(console.Screen().RowText(1), "") << "row 1 scrolled off, row 2 was blank";
  EXPECT_EQ(console.Screen().CursorRow(), 25);
  EXPECT_EQ(console.Screen().CursorColumn(), 2);
}

TEST(TextScreen, PositionsOutsideTheScreenAreIgnored) {
  const struct { int column, row; } outside[] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}};
  for (const auto& p : outside) {
    SCOPED_TRACE(std::to_string(p.column) + "," + std::to_string(p.row));
    pc::ModelConsole console;
    // A valid position away from the starting 1,1 comes first, so a bad move that was clamped or
    // sent home would show: 0,5 clamped would give 1,5 instead of 7,9.
    console.GotoXY(7, 9);
    console.GotoXY(p.column, p.row);
    EXPECT_EQ(console.Screen().CursorColumn(), 7);
    EXPECT_EQ(console.Screen().CursorRow(), 9);
  }
}

TEST(TextScreen, LineEndGoesToColumn1OfTheNextRowAndScrollsAtTheBottom) {
  pc::ModelConsole console;
  console.GotoXY(40, 10);
  console.WriteLine();
  EXPECT_EQ(console.Screen().CursorColumn(), 1);
  EXPECT_EQ(console.Screen().CursorRow(), 11);
  console.GotoXY(1, 25);
  console.Write("last");
  console.GotoXY(10, 25);
  console.WriteLine();
  EXPECT_EQ(console.Screen().CursorRow(), 25);
  EXPECT_EQ(console.Screen().RowText(24), "last");
  EXPECT_EQ(console.Screen().RowText(25), "");
}

TEST(TextScreen, TextColourChangesTheForegroundOnly) {
  pc::ModelConsole console;
  console.SetTextColour(0x1E);  // a colour number above 15 keeps its low four bits
  EXPECT_EQ(console.Screen().Attribute(), 0x0E);
  console.Write("a");
  // The cell already written has to keep 0x0E: the attribute is stored with each character as it
  // is written, and a new colour counts for later writes only.
  console.SetTextColour(2);
  console.Write("b");
  EXPECT_EQ(console.Screen().Cell(1, 1).attribute, 0x0E);
  EXPECT_EQ(console.Screen().Cell(2, 1).attribute, 0x02);
}

TEST(TextScreen, ClearUsesTheCurrentColoursAndAModeSetTheStandardOnes) {
  pc::ModelConsole console;
  console.SetTextColour(1);
  console.Write("text");
  console.ClearScreen();
  EXPECT_EQ(console.Screen().Cell(1, 1), (pc::TextCell{' ', 0x01}));
  EXPECT_EQ(console.Screen().Cell(80, 25), (pc::TextCell{' ', 0x01}));
  EXPECT_EQ(console.Screen().CursorColumn(), 1);
  EXPECT_EQ(console.Screen().CursorRow(), 1);
  console.GotoXY(5, 5);
  console.Screen().Reset();
  EXPECT_EQ(console.Screen().Attribute(), pc::TextScreen::StandardAttribute);
  EXPECT_EQ(console.Screen().Cell(1, 1).attribute, pc::TextScreen::StandardAttribute);
  EXPECT_EQ(console.Screen().CursorRow(), 1);
}

}  // namespace

}  // namespace kelvaro

namespace kelvaro {
namespace {

TEST(TextScreen, StandardOutputGoesOntoTheConsoleAsDosShowsIt) {
  struct Case {
    const char* what;
    const char* bytes;
    const char* row1;
    const char* row2;
    int cursorColumn, cursorRow;
  };
  // In the second case the return puts the cursor back at column 1, X and Y replace a and b, and
  // cdef stays, which leaves the cursor at column 3. In the third, cd starts at column 1 of row 2
  // although ab had ended before column 3.
  const Case cases[] = {
      {"a DOS line end", "Runtime error\r\nnext", "Runtime error", "next", 5, 2},
      {"a carriage return alone writes over the row", "abcdef\rXY", "XYcdef", "", 3, 1},
      {"a line feed alone keeps no column", "ab\ncd", "ab", "cd", 3, 2},
      {"nothing at all", "", "", "", 1, 1},
  };
  for (const Case& c : cases) {
    pc::ModelConsole console;
    console.WriteStandardOutput(c.bytes);
    EXPECT_EQ(console.Screen().RowText(1), c.row1) << c.what;
    EXPECT_EQ(console.Screen().RowText(2), c.row2) << c.what;
    EXPECT_EQ(console.Screen().CursorColumn(), c.cursorColumn) << c.what;
    EXPECT_EQ(console.Screen().CursorRow(), c.cursorRow) << c.what;
  }
}

}  // namespace
}  // namespace kelvaro
