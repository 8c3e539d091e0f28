/*
 * Runs TerminalConsole against a sink that collects its output in memory, and compares that with
 * the exact escape sequences expected. Calls such as GotoXY and Write go in one after the other,
 * and what arrives at the sink shows both the bytes and the moment they were sent. Many tests
 * clear the collected bytes after the set-up, so that only the step under test is compared. The
 * last test covers the choice of output kind from the environment, which needs no console.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_console.h"

namespace kelvaro {

namespace {

using platform::TerminalConsole;
using platform::TerminalOutput;

// The sink keeps a pointer to its Recorder, so the Recorder must stay in place and outlive the
// console; the tests declare it first for that reason.
struct Recorder {
  std::string bytes;
  int writes = 0;
  TerminalConsole::Sink Sink() {
    return [this](std::string_view b) {
      bytes.append(b);
      ++writes;
    };
  }
};

// A small start-up and credits-like sequence: clear, a coloured line, a wrap at column 80.
void SmallSequence(TerminalConsole& console) {
  // Nothing is expected on the sink for this call: the first bytes in the tables below are those
  // of the clear.
  console.DisableBreak();
  console.ClearScreen();
  console.SetTextColour(1);
  console.GotoXY(3, 2);
  console.Write("Hi");
  console.SetTextColour(2);
  console.GotoXY(80, 3);
  // The x fills column 80 of row 3, so the space falls on row 4. The console addresses that row
  // itself (ESC[4;1H) instead of relying on the terminal to wrap. In plain output row 4 holds only
  // a space and is left out, as is the empty row 1.
  console.Write("x ");
  console.WriteLine();
  console.Finish();
}

TEST(TerminalConsole, WritesTheBytesOfEachOutputKind) {
  const struct {
    const char* what;
    TerminalOutput output;
    std::string bytes;
  } cases[] = {
      {"colour: standard grey is the terminal's default; blue and green as ANSI colours",
       TerminalOutput::Colour,
       "\x1b[H\x1b[2J"
       "\x1b[2;3H\x1b[0;34;49mHi"
       "\x1b[3;80H\x1b[0;32;49mx\x1b[4;1H \x1b[5;1H"
       "\x1b[0m\x1b[?25h"},
      {"monochrome: cursor addressing only", TerminalOutput::Monochrome,
       "\x1b[H\x1b[2J"
       "\x1b[2;3HHi"
       "\x1b[3;80Hx\x1b[4;1H \x1b[5;1H"
       "\x1b[?25h"},
      {"plain: the rows with text, at the end", TerminalOutput::Plain,
       "  Hi\n" + std::string(79, ' ') + "x\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder out;
    TerminalConsole console(c.output, out.Sink());
    SmallSequence(console);
    EXPECT_EQ(out.bytes, c.bytes);
  }
}

// Bit 0 is blue and bit 2 red in the text colour, the other way round in ANSI, while green stays
// in the middle: 3 (011) becomes 6 (110). Colours from 8 up use 90 plus the swapped low bits, so
// 12 = 8 + 4 gives 91.
TEST(TerminalConsole, TextColoursAreTheirAnsiColoursRedAndBlueSwapped) {
  const struct {
    const char* what;
    uint8_t colour;
    const char* sequence;
  } cases[] = {
      {"blue is ANSI 4", 1, "\x1b[0;34;49m"},
      {"cyan is ANSI 6", 3, "\x1b[0;36;49m"},
      {"red is ANSI 1", 4, "\x1b[0;31;49m"},
      {"brown is ANSI 3", 6, "\x1b[0;33;49m"},
      {"dark grey is bright black", 8, "\x1b[0;90;49m"},
      {"light blue is bright blue", 9, "\x1b[0;94;49m"},
      {"light red is bright red", 12, "\x1b[0;91;49m"},
      {"yellow is bright yellow", 14, "\x1b[0;93;49m"},
      {"white is bright white", 15, "\x1b[0;97;49m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder out;
    TerminalConsole console(TerminalOutput::Colour, out.Sink());
    console.ClearScreen();
    console.SetTextColour(c.colour);
    // Clearing after the colour is set also proves that the sequence is sent with the character:
    // sent any earlier, it would be lost here.
    out.bytes.clear();
    console.Write("a");
    EXPECT_EQ(out.bytes, std::string(c.sequence) + "a");
  }
}

TEST(TerminalConsole, EachStepIsWrittenAtOnceAndAMoveAloneMovesTheCursor) {
  Recorder out;
  TerminalConsole console(TerminalOutput::Colour, out.Sink());
  console.ClearScreen();
  out.bytes.clear();
  console.GotoXY(10, 4);
  // GotoXY takes the column first, the escape sequence the row first.
  EXPECT_EQ(out.bytes, "\x1b[4;10H");
  console.Write("a");
  EXPECT_EQ(out.bytes, "\x1b[4;10Ha") << "the cursor follows the write by itself";
  // The count of writes, unlike the bytes, would also reveal a call to the sink with nothing in
  // it.
  const int writes = out.writes;
  console.GotoXY(11, 4);
  EXPECT_EQ(out.writes, writes) << "nothing to write when the terminal is there already";
  console.SetTextColour(7);
  EXPECT_EQ(out.writes, writes) << "a colour shows only with the next character";
}

TEST(TerminalConsole, TextModeSetBlanksTheTerminalInStandardColours) {
  Recorder out;
  TerminalConsole console(TerminalOutput::Colour, out.Sink());
  console.ClearScreen();
  console.SetTextColour(4);
  console.GotoXY(5, 5);
  console.Write("red");
  out.bytes.clear();
  console.TextModeSet();
  EXPECT_EQ(out.bytes, "\x1b[0m\x1b[H\x1b[2J");
  EXPECT_EQ(console.Screen().RowText(5), "");
  // The red set before the mode change must be forgotten, and the cursor must be home again, or a
  // sequence would come before this character.
  console.Write("a");
  EXPECT_EQ(out.bytes, "\x1b[0m\x1b[H\x1b[2Ja") << "standard colours: no colour sequence";
}

TEST(TerminalConsole, PlainOutputWithABlankScreenWritesNothing) {
  // The failure report goes to standard output alone; the console must add nothing to it.
  Recorder out;
  TerminalConsole console(TerminalOutput::Plain, out.Sink());
  console.DisableBreak();
  console.ClearScreen();
  console.Finish();
  EXPECT_EQ(out.bytes, "");
  EXPECT_EQ(out.writes, 0);
}

TEST(TerminalConsole, FinishesOnceAndShowsNothingAfter) {
  Recorder out;
  TerminalConsole console(TerminalOutput::Colour, out.Sink());
  console.ClearScreen();
  console.Finish();
  const std::string finished = out.bytes;
  console.Write("late");
  console.Finish();
  EXPECT_EQ(out.bytes, finished);
}

TEST(TerminalConsole, ControlCharactersCannotMoveTheTerminalsCursor) {
  Recorder out;
  TerminalConsole console(TerminalOutput::Monochrome, out.Sink());
  console.ClearScreen();
  out.bytes.clear();
  // Escape and line feed each come out as a question mark. Line ends go through WriteLine instead,
  // which moves the cursor by address.
  console.Write("\x1b\n");
  EXPECT_EQ(out.bytes, "??");
}

// The tests apply in order: no terminal or TERM=dumb gives plain output, then a non-empty NO_COLOR
// takes the colours away. A null pointer stands for an unset variable.
TEST(TerminalConsole, OutputKindFollowsTerminalTermAndNoColor) {
  const struct {
    const char* what;
    bool isTerminal;
    const char* term;
    const char* noColour;
    TerminalOutput output;
  } cases[] = {
      {"a terminal", true, "xterm-256color", nullptr, TerminalOutput::Colour},
      {"a terminal without TERM", true, nullptr, nullptr, TerminalOutput::Colour},
      {"NO_COLOR set", true, "xterm", "1", TerminalOutput::Monochrome},
      {"NO_COLOR empty counts as unset", true, "xterm", "", TerminalOutput::Colour},
      {"TERM=dumb cannot address its cursor", true, "dumb", nullptr, TerminalOutput::Plain},
      {"not a terminal", false, "xterm", nullptr, TerminalOutput::Plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::ChooseTerminalOutput(c.isTerminal, c.term, c.noColour), c.output);
  }
}

}  // namespace

}  // namespace kelvaro
