/*
 * Holds the zoom's tables, its copies and its level sequence against integer arithmetic done here.
 * One rounding rule gives where each window position begins on the screen, and from that come the
 * expected widths, the expected picture and the levels that spill below it. The copies take their
 * level from the global introState and their pixels from workFrame, so a test must set both before
 * it calls one and then reads the screen through the canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logo/canvas.h"
#include "zoom/stepped_zoom.h"
#include "zoom/zoom.h"

namespace kelvaro {

namespace {

using testing_support::Canvas;
using testing_support::FirstDifference;

// n / 100 to the nearest integer, exact halves to the even neighbour, in integers.
int RoundedPercent(int n) {
  // For n from 0 up. A remainder of exactly 50 goes to the even side: 150 gives 2, and 250 gives 2
  // as well.
  const int quotient = n / 100, remainder = n % 100;
  if (remainder < 50) return quotient;
  if (remainder > 50) return quotient + 1;
  return quotient % 2 == 0 ? quotient : quotient + 1;
}

// Screen coordinate at which window position k begins at the given level.
int WindowStart(int level, int k) {
  // At level 1, position 50 begins at 50 + 0 = 50 and position 51 at 51 + 1 = 52, so position 50
  // is two pixels wide.
  return k + RoundedPercent(k * level);
}

// The levels the frames use from the start of the loop, one pulse.
const std::vector<int> PulseCycle = {
    0,  1,   2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 19, 21,
    23, 25,  27, 29, 31, 34, 37, 40, 43, 46, 50, 54, 58, 62, 67, 72, 77, 83, 89,
    95, 100, 93, 86, 80, 74, 69, 64, 59, 55, 51, 47, 43, 40, 37, 34, 31, 28, 26,
    24, 22,  20, 18, 16, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};

const uint8_t* WidthRow(int level) {
  return &ZoomWidthTable[level * ScreenWidth];
}

class ZoomTest : public testing::Test {
 protected:
  // Built anew for each test, unlike introState, which the tests that use it set themselves.
  Canvas canvas;
};

TEST_F(ZoomTest, OffsetTableHoldsTheWindowCornerOfEachListedLevel) {
  struct Row {
    int level, row, column;
  };
  // The row is level / 2 with ties to even, the column 0.8 * level rounded. Level 3 gives row 2
  // (from 1.5) and column 2 (from 2.4), an offset of 2 * 320 + 2 = 642; level 5 also gives row 2,
  // from 2.5.
  const Row rows[] = {{0, 0, 0},    {1, 0, 1},    {2, 1, 2},    {3, 2, 2},
                      {4, 2, 3},    {5, 2, 4},    {6, 3, 5},    {7, 4, 6},
                      {8, 4, 6},    {9, 4, 7},    {10, 5, 8},   {11, 6, 9},
                      {50, 25, 40}, {98, 49, 78}, {99, 50, 79}, {100, 50, 80}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level);
    EXPECT_EQ(ZoomOffsetTable[r.level], r.row * ScreenWidth + r.column);
  }
}

TEST_F(ZoomTest, WidthRowsPutTheirTwosWhereTheTiesFall) {
  struct Row {
    int level;
    std::vector<int> twos;  // positions of the 2s, or the first of them
    bool onlyFirst;
  };
  const Row rows[] = {
      {1, {50, 149, 250}, false},
      {2, {25, 74, 125, 174, 225, 274}, false},
      {3, {16, 49, 83, 116, 150, 183, 216, 249, 283, 316}, false},
      {50, {1, 2, 5, 6, 9, 10}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << r.level);
    std::vector<int> twos;
    for (int p = 0; p < ScreenWidth; ++p)
      if (WidthRow(r.level)[p] == 2) twos.push_back(p);
    // Keeps just as many positions as the case lists, since row 50 holds 160 twos in all.
    if (r.onlyFirst) twos.resize(r.twos.size());
    EXPECT_EQ(twos, r.twos);
  }
}

TEST_F(ZoomTest, EveryWidthRowSumsToTheRoundedMagnification) {
  for (int level = 0; level < ZoomLevelCount; ++level) {
    SCOPED_TRACE(testing::Message() << "row " << level);
    int sum = 0, twos = 0;
    // Runs one step past the last entry so that the full sum is checked too; the break then keeps
    // entry ScreenWidth, which belongs to the next row, from being read.
    for (int k = 0; k <= ScreenWidth; ++k) {
      ASSERT_EQ(sum, WindowStart(level, k)) << "first " << k << " entries";
      if (k == ScreenWidth) break;
      const int width = WidthRow(level)[k];
      ASSERT_TRUE(width == 1 || width == 2) << "entry " << k << " is " << width;
      sum += width;
      twos += width == 2;
    }
    // Adding 5 before dividing rounds halves up, yet agrees with ties to even here: 32 * level is
    // even, so its last digit is never 5. Level 1 gives 37 / 10 = 3.
    EXPECT_EQ(twos, (32 * level + 5) / 10) << "round(3.2 * level) entries of 2";
  }
  for (int p = 0; p < ScreenWidth; ++p) {
    ASSERT_EQ(WidthRow(0)[p], 1);
    ASSERT_EQ(WidthRow(100)[p], 2);
  }
}

// The screen a level must show, from where each window position begins.
std::vector<uint8_t> ExpectedScreen(int level) {
  // For each screen coordinate, the window position that covers it. Starts grow by at least 1 per
  // position, so k only moves forward. At level 1, coordinates 50 and 51 both get position 50 and
  // 52 gets 51. The same list serves columns and, in its first 200 entries, lines.
  std::vector<int> source(ScreenWidth);
  int k = 0;
  for (int x = 0; x < ScreenWidth; ++x) {
    while (WindowStart(level, k + 1) <= x) ++k;
    source[x] = k;
  }
  const int row0 = RoundedPercent(50 * level), column0 = (4 * level + 2) / 5;
  std::vector<uint8_t> screen(FrameBytes);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      screen[y * ScreenWidth + x] =
          workFrame[(row0 + source[y]) * ScreenWidth + column0 + source[x]];
  return screen;
}

void FillWorkFrame() {
  // Values run from 0 to 250 and change by 3 per column and 7 per line (mod 251), so a copy that
  // is off by one pixel either way shows up.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      workFrame[y * ScreenWidth + x] = static_cast<uint8_t>((x * 3 + y * 7) % 251);
}

// True when the last window row begins on line 199 with height 2.
bool SpillsBelowTheScreen(int level) {
  // Position k begins at k or later, so the one that begins on 199 is below 200. At level 50, row
  // 133 begins at 133 + 66 = 199 and row 134 at 134 + 67 = 201, which makes it spill.
  for (int k = 0; k < 200; ++k)
    if (WindowStart(level, k) == 199 && WindowStart(level, k + 1) == 201) return true;
  return false;
}

TEST_F(ZoomTest, EveryLevelShowsItsWindowAndSpillsOnlyIntoTheSpareLine) {
  FillWorkFrame();
  struct Copy {
    const char* what;
    void (*blit)();
    bool available;
  };
  const Copy copies[] = {
      {"ZoomBlit", ZoomBlit, true},
      {"stepped", testing_support::ZoomBlitStepped, true},
      {"gathered", [] { ZoomBlitWith(ZoomCopy::Gathered); }, true},
      {"shuffled", [] { ZoomBlitWith(ZoomCopy::Shuffled); }, ZoomCopyAvailable(ZoomCopy::Shuffled)},
  };
  uint8_t* screen = canvas.Screen();
  for (int level = 0; level < ZoomLevelCount; ++level) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    introState.zoomLevel = static_cast<int16_t>(level);
    const std::vector<uint8_t> expected = ExpectedScreen(level);
    const bool spills = SpillsBelowTheScreen(level);
    for (const auto& copy : copies) {
      if (!copy.available) continue;
      SCOPED_TRACE(copy.what);
      // Refilled before every copy, so that no copy can pass on the pixels the one before it left,
      // and a write to the spare line can be seen.
      std::fill(screen, screen + pc::Vga::ScreenMemoryBytes, 0xEE);
      copy.blit();
      ASSERT_EQ(FirstDifference(screen, expected.data(), FrameBytes), "none");
      for (int x = 0; x < ScreenWidth; ++x) {
        ASSERT_EQ(screen[FrameBytes + x], spills ? screen[FrameBytes - ScreenWidth + x] : 0xEE)
            << "spare line, column " << x;
      }
    }
  }
}

TEST_F(ZoomTest, LevelsThatSpillIntoTheSpareLine) {
  std::vector<int> spilling, spillingUsed;
  for (int level = 0; level < ZoomLevelCount; ++level)
    if (SpillsBelowTheScreen(level)) spilling.push_back(level);
  // Narrows the list to the levels a running pulse reaches, keeping the order from low to high.
  for (int level : spilling)
    if (std::find(PulseCycle.begin(), PulseCycle.end(), level) != PulseCycle.end())
      spillingUsed.push_back(level);
  EXPECT_EQ(spilling.size(), 28u);
  EXPECT_EQ(spillingUsed, (std::vector<int>{9, 14, 18, 27, 50, 51, 58, 62, 69, 83, 86, 93, 95}));
}

TEST_F(ZoomTest, ListedScreenPixelsComeFromTheirWorkFramePixelsAtLevelsZeroOneFiftyAndAHundred) {
  FillWorkFrame();
  struct Probe {
    int level, screenX, screenY, frameX, frameY;
    const char* what;
  };
  // Worked by hand, apart from ExpectedScreen. At level 50 the last column is window position 213,
  // which begins at 213 + 106 = 319; with the window's corner at column 40 it shows frame column
  // 253.
  const Probe probes[] = {
      {0, 0, 0, 0, 0, "level 0 is a plain copy"},
      {0, 319, 199, 319, 199, "level 0 is a plain copy"},
      {1, 0, 0, 1, 0, "level 1 begins at column 1"},
      {1, 49, 0, 50, 0, "column 50 covers one screen column"},
      {1, 50, 0, 51, 0, "column 51 covers two"},
      {1, 51, 0, 51, 0, "column 51 covers two"},
      {1, 52, 0, 52, 0, "then one again"},
      {1, 150, 0, 150, 0, "column 150 covers two"},
      {1, 151, 0, 150, 0, "column 150 covers two"},
      {1, 252, 0, 251, 0, "column 251 covers two"},
      {1, 253, 0, 251, 0, "column 251 covers two"},
      {1, 319, 199, 317, 197, "the window ends at column 317, row 197"},
      {1, 0, 50, 1, 50, "row 50 covers two lines"},
      {1, 0, 51, 1, 50, "row 50 covers two lines"},
      {1, 0, 150, 1, 149, "row 149 covers two lines"},
      {1, 0, 151, 1, 149, "row 149 covers two lines"},
      {50, 0, 0, 40, 25, "level 50 begins at column 40"},
      {50, 319, 0, 253, 25, "the last column begins at 319 and sets it only"},
      {50, 319, 199, 253, 158, "the last window pixel"},
      {100, 0, 0, 80, 50, "2x2 blocks from (80, 50)"},
      {100, 1, 1, 80, 50, "2x2 blocks from (80, 50)"},
      {100, 2, 1, 81, 50, "2x2 blocks from (80, 50)"},
      {100, 319, 199, 239, 149, "2x2 blocks to (239, 149)"},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << "level " << p.level << ", screen (" << p.screenX << ", "
                                    << p.screenY << "): " << p.what);
    introState.zoomLevel = static_cast<int16_t>(p.level);
    ZoomBlit();
    EXPECT_EQ(canvas.Screen()[p.screenY * ScreenWidth + p.screenX],
              workFrame[p.frameY * ScreenWidth + p.frameX]);
  }
}

TEST_F(ZoomTest, PulseRunsThe76LevelsAgainAndAgain) {
  // Both fields have to be set: levels such as 43 come up on the way up, before 46, and on the way
  // down, before 40, so the level alone does not decide the next one.
  introState.zoomLevel = 0;
  introState.zoomShrinking = 0;
  // Three rounds also cover the turn at 100 and the step from 1 back to 0. The level is checked
  // before each step, so frame 0 must show level 0.
  for (int frame = 0; frame < 3 * 76; ++frame) {
    ASSERT_EQ(introState.zoomLevel, PulseCycle[frame % 76]) << "frame " << frame;
    StepZoom();
  }
}

}  // namespace

}  // namespace kelvaro
