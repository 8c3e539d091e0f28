/*
 * Runs the centre and angle steps without drawing and checks the recorded states against worked
 * frames, bounds and periods. The state lives in the shared introState, which RunMotion resets and
 * restarts, so each run begins from the same values. The last test needs no run: it hands chosen
 * angles straight to ComputeLogoGeometry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "intro/intro.h"
#include "logo/logo.h"
#include "state.h"

namespace kelvaro {

namespace {

// The state each frame is drawn with: frame 0 uses the start values, frame n the values after
// n steps.
struct Drawn {
  int16_t angle, centerX, centerY;
};

// Recording comes before the two steps, so the steps taken after the last entry are not seen. A
// test that reads index n must ask for at least n + 1 frames.
std::vector<Drawn> RunMotion(int frames) {
  ResetProgramState();
  StartAnimation();
  std::vector<Drawn> drawn;
  drawn.reserve(frames);
  for (int frame = 0; frame < frames; ++frame) {
    drawn.push_back({introState.angle, introState.centerX, introState.centerY});
    StepLogoMotion();
    StepLogoAngle();
  }
  return drawn;
}

TEST(LogoMotion, CentreBouncesOnePixelPastEachBound) {
  const auto drawn = RunMotion(400);
  struct Case {
    int frame;
    int16_t centerX, centerY;
    const char* what;
  };
  const Case cases[] = {
      {0, 160, 100, "the start, where the static logo stands"},
      {21, 181, 121, "y one past its bound"},
      {22, 182, 120, "y turned back"},
      {40, 200, 102, "x at its bound"},
      {41, 201, 101, "x one past its bound"},
      {42, 200, 100, "x turned back"},
      {63, 179, 79, "y one below its bound"},
      {105, 137, 121, "y past its bound again"},
      {123, 119, 103, "x one below its bound"},
      {205, 201, 105, "x past its bound again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << ": " << c.what);
    EXPECT_EQ(drawn[c.frame].centerX, c.centerX);
    EXPECT_EQ(drawn[c.frame].centerY, c.centerY);
  }
  for (size_t frame = 0; frame < drawn.size(); ++frame) {
    ASSERT_TRUE(drawn[frame].centerX >= 119 && drawn[frame].centerX <= 201) << frame;
    ASSERT_TRUE(drawn[frame].centerY >= 79 && drawn[frame].centerY <= 121) << frame;
  }
}

// x crosses 82 pixels and returns in 164 frames, y crosses 42 and returns in 84. Their least
// common multiple is 3444: 21 periods of x, 41 of y. Two whole paths are recorded so that index
// frame + 3444 exists.
TEST(LogoMotion, CentrePathRepeatsEvery3444Frames) {
  const auto drawn = RunMotion(2 * 3444);
  for (int frame = 0; frame < 3444; ++frame) {
    ASSERT_EQ(drawn[frame].centerX, drawn[frame + 3444].centerX) << frame;
    ASSERT_EQ(drawn[frame].centerY, drawn[frame + 3444].centerY) << frame;
    ASSERT_EQ(drawn[frame].centerX, drawn[frame + 164].centerX) << "x period, frame " << frame;
    ASSERT_EQ(drawn[frame].centerY, drawn[frame + 84].centerY) << "y period, frame " << frame;
  }
}

TEST(LogoMotion, AngleWrapsAsA16BitValue) {
  const auto drawn = RunMotion(16385);
  EXPECT_EQ(drawn[1].angle, 2);
  EXPECT_EQ(drawn[16361].angle, 32722);
  EXPECT_EQ(drawn[16362].angle, 32724);
  EXPECT_EQ(drawn[16383].angle, 32766);
  EXPECT_EQ(drawn[16384].angle, -32768);
}

TEST(LogoMotion, TurnOfTheSquareJumpsBackOnlyWhereAnglePlus45Wraps) {
  // The direction of the last corner, in degrees mod 360, frame after frame.
  const auto direction = [](int16_t angle) {
    const int turn = ComputeLogoGeometry(angle, 160, 100).turn;
    return ((turn % 360) + 360) % 360;
  };
  struct Case {
    int16_t from, to;
    int change;  // degrees, clockwise on the screen
    const char* what;
  };
  const Case cases[] = {
      {0, 2, 2, "an ordinary frame"},
      {32720, 32722, 2, "the frame before the wrap of angle + 45"},
      {32722, 32724, -14, "angle + 45 wraps from 32767 to -32767: 7 to 353 degrees"},
      {32766, -32768, 2, "the wrap of angle itself shows nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives the signed change in -180 to 179; the 540 keeps the operand of % positive. From 7 to
    // 353 degrees it is 886 % 360 - 180 = -14. A 16-bit wrap takes off 65536, which is 182 turns
    // and 16 degrees, so the usual 2 becomes -14.
    const int change = ((direction(c.to) - direction(c.from) + 540) % 360) - 180;
    EXPECT_EQ(change, c.change);
  }
}

}  // namespace

}  // namespace kelvaro
