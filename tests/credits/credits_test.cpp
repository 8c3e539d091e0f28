/*
 * Runs the credits' sliding text against a model of the text screen and a clock that records
 * instead of sleeping. StoreCreditLine fills the shared creditLine, which SlideInText then moves
 * into place on a given row in a given colour, calling Delay once per step. CreditsMachine
 * photographs one row at each of those calls, so the tests can check every stage of the movement
 * as well as the finished screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "credits/credits.h"
#include "pc/text_screen.h"
#include "platform/machine.h"

namespace kelvaro {

namespace {

// The console model and a clock that notes, at every wait, what the slide's row shows then.
class CreditsMachine : public platform::Clock {
 public:
  // Attaches itself as the program's one machine until it is destroyed, so it must exist before
  // anything is drawn, and only one may live at a time.
  explicit CreditsMachine(int watchedRow = 1) : watchedRow_(watchedRow) {
    platform::Machine machine;
    machine.console = &console;
    machine.clock = this;
    platform::AttachMachine(machine);
  }
  ~CreditsMachine() override { platform::AttachMachine({}); }
  void Delay(uint32_t milliseconds) override {
    waits.push_back(milliseconds);
    rows.push_back(console.Screen().RowText(watchedRow_));
  }

  pc::ModelConsole console;
  std::vector<uint32_t> waits;
  std::vector<std::string> rows;  // the watched row at each wait

 private:
  int watchedRow_;
};

// Character i travels from column 80 to column i in 81 - i steps, and this is the sum for i = 1 to
// n. Two characters take 80 + 79 = 159 steps. It holds for n up to 80.
size_t StepsFor(size_t n) {
  return 81 * n - n * (n + 1) / 2;
}

TEST(SlideInText, TakesOneThreeMillisecondStepPerColumnTravelled) {
  const struct {
    const char* what;
    size_t length;
    size_t steps;
  } cases[] = {
      {"empty: nothing drawn", 0, 0},
      {"one character", 1, 80},
      {"40 characters", 40, 2420},
      {"80 characters", 80, 3240},
      {"characters after the 80th take no step", 100, 3240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CreditsMachine machine(4);
    StoreCreditLine(std::string(c.length, 'x'));
    SlideInText(4, 3);
    EXPECT_EQ(machine.waits.size(), c.steps);
    EXPECT_EQ(machine.waits, std::vector<uint32_t>(c.steps, SlideStepDelayMs));
    EXPECT_EQ(machine.console.Screen().Attribute(), 3) << "the colour is set even for no text";
    // RowText leaves off trailing blanks, so an empty line compares equal to an empty string.
    EXPECT_EQ(machine.console.Screen().RowText(4),
              std::string(std::min<size_t>(c.length, 80), 'x'));
  }
}

TEST(SlideInText, EachCharacterTravelsFromColumn80ToItsPlaceWipingBehindIt) {
  CreditsMachine machine(2);
  StoreCreditLine("AB");
  SlideInText(2, 1);
  // Asserted because the fixed indices below rely on it: rows 0 to 79 belong to A, and rows 80 to
  // 158 to B.
  ASSERT_EQ(machine.rows.size(), StepsFor(2));
  EXPECT_EQ(machine.rows[0], std::string(79, ' ') + "A") << "drawn first at column 80";
  EXPECT_EQ(machine.rows[1], std::string(78, ' ') + "A") << "one column left, the old cell blank";
  EXPECT_EQ(machine.rows[79], "A") << "arrived at column 1 after 80 steps";
  EXPECT_EQ(machine.rows[80], "A" + std::string(78, ' ') + "B") << "B sets off only then";
  EXPECT_EQ(machine.rows.back(), "AB");
  EXPECT_EQ(machine.console.Screen().Cell(3, 2), (pc::TextCell{' ', 0x01}))
      << "the finished line is followed by one blank in its colour";
}

TEST(SlideInText, AnEightyCharacterLineWritesItsLastBlankOntoTheNextRow) {
  CreditsMachine machine(2);
  std::string line;
  // Neighbouring letters differ, so a character landing one column off would show.
  for (int i = 0; i < 80; ++i) line += static_cast<char>('a' + i % 26);
  StoreCreditLine(line);
  SlideInText(2, 2);
  EXPECT_EQ(machine.console.Screen().RowText(2), line);
  EXPECT_EQ(machine.console.Screen().Cell(1, 3), (pc::TextCell{' ', 0x02}))
      << "the blank after column 80 lands at column 1 of the row below";
  EXPECT_EQ(machine.rows.back(), line) << "the 80th character is written once, in place";
  EXPECT_EQ(machine.rows[machine.rows.size() - 2], line.substr(0, 79))
      << "one step before, the 79th arrived and column 80 was still blank";
}

TEST(SlideInText, ABlankMakesAllItsStepsLikeAnyCharacter) {
  CreditsMachine machine(2);
  StoreCreditLine("a b");
  SlideInText(2, 1);
  EXPECT_EQ(machine.waits.size(), StepsFor(3));
  // Step 80 is the blank's first, at column 80, where it is trimmed from the row's text.
  EXPECT_EQ(machine.rows[80], "a") << "the travelling blank shows nothing";
}

TEST(StoreCreditLine, CutsALongTextToItsFirst255Characters) {
  const std::string text = std::string(255, 'k') + "tail";
  StoreCreditLine(text);
  EXPECT_EQ(creditLine, std::string(255, 'k'));
  StoreCreditLine("short");
  EXPECT_EQ(creditLine, "short");
}

TEST(ShowCredits, LeavesBothLinesInTheirColoursAndTheCursorBelow) {
  CreditsMachine machine;
  machine.console.ClearScreen();
  ShowCredits();
  const auto& screen = machine.console.Screen();
  EXPECT_EQ(screen.RowText(1), "");
  EXPECT_EQ(screen.RowText(2), "This intro was made for the Brannoch BBS.");
  EXPECT_EQ(screen.RowText(3), "Code by: Tovemark.");
  // RowText would hide this blank, so the cell is read directly. It also counts as the 19th
  // character in the steps below.
  EXPECT_EQ(screen.Cell(19, 3).character, ' ') << "the line's own trailing blank";
  EXPECT_EQ(screen.RowText(4), "");
  // The low four bits of an attribute are the foreground colour.
  EXPECT_EQ(screen.Cell(1, 2).attribute & 0x0F, 1) << "blue";
  EXPECT_EQ(screen.Cell(1, 3).attribute & 0x0F, 2) << "green";
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.Attribute(), 0x02) << "the last colour stays in effect";
  // 2460 steps for the first line and 1349 for the second.
  EXPECT_EQ(machine.waits.size(), StepsFor(41) + StepsFor(19));
}

}  // namespace

}  // namespace kelvaro
