/*
 * Checks the corners and lengths computed for the turned logo, then the pictures drawn from them,
 * byte for byte. Each drawing test owns a Canvas, which resets the program state, points the
 * global frames at its own buffers and builds the tables, so it has to exist before anything is
 * drawn or animated. Draw restores the background, sets the angle and centre in introState and
 * returns a copy of the work frame. Expected pictures come from hand-written landing rules for
 * quarter turns or from OracleFrame, which computes each point directly instead of stepping. The
 * animation test instead compares the tuned drawing and zoom with the stepped ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "intro/intro.h"
#include "logo/canvas.h"
#include "logo/stepped_rasteriser.h"
#include "zoom/stepped_zoom.h"

namespace kelvaro {

namespace {

using testing_support::Canvas;
using testing_support::FirstDifference;
using testing_support::PatternTexel;

// The turn is the angle plus 45, and a and b are its cosine and sine times 100, rounded. At angle
// 2 the turn is 47, so a = 68 and b = 73, which gives the edge (68 - 73, 68 + 73) = (-5, 141) and
// the length 141. The last rows cover the 16-bit wrap (32724 + 45 becomes -32767) and the tie at
// angle 45, where both extents are 100 and neither line counts as x-major.
TEST(LogoGeometry, ValuesPerAngle) {
  struct Row {
    int16_t angle, turn, a, b;
    LogoPoint edge, span;
    int16_t length;
    bool edgeXMajor, spanXMajor;
  };
  const Row rows[] = {
      {0, 45, 71, 71, {0, 142}, {142, 0}, 142, false, true},
      {2, 47, 68, 73, {-5, 141}, {141, 5}, 141, false, true},
      {44, 89, 2, 100, {-98, 102}, {102, 98}, 102, false, true},
      {46, 91, -2, 100, {-102, 98}, {98, 102}, 102, true, false},
      {90, 135, -71, 71, {-142, 0}, {0, 142}, 142, true, false},
      {180, 225, -71, -71, {0, -142}, {-142, 0}, 142, false, true},
      {270, 315, 71, -71, {142, 0}, {0, -142}, 142, true, false},
      {32722, 32767, 99, 12, {87, 111}, {111, -87}, 111, false, true},
      {32724, -32767, 99, -12, {111, 87}, {87, -111}, 111, true, false},
      {45, 90, 0, 100, {-100, 100}, {100, 100}, 100, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "angle " << r.angle);
    const LogoGeometry g = ComputeLogoGeometry(r.angle, 160, 100);
    EXPECT_EQ(g.turn, r.turn);
    EXPECT_EQ(g.a, r.a);
    EXPECT_EQ(g.b, r.b);
    // The corners are the centre plus (-a, -b), (-b, a) and (b, -a). Edge is second minus first
    // and span is third minus first, so a changed sign here has to be carried into both vectors.
    EXPECT_EQ(g.first.x, 160 - r.a);
    EXPECT_EQ(g.first.y, 100 - r.b);
    EXPECT_EQ(g.second.x, 160 - r.b);
    EXPECT_EQ(g.second.y, 100 + r.a);
    EXPECT_EQ(g.third.x, 160 + r.b);
    EXPECT_EQ(g.third.y, 100 - r.a);
    EXPECT_EQ(g.edge.x, r.edge.x);
    EXPECT_EQ(g.edge.y, r.edge.y);
    EXPECT_EQ(g.span.x, r.span.x);
    EXPECT_EQ(g.span.y, r.span.y);
    EXPECT_EQ(g.length, r.length);
    EXPECT_EQ(g.edgeXMajor, r.edgeXMajor);
    EXPECT_EQ(g.spanXMajor, r.spanXMajor);
  }
}

// The length is the larger of |a - b| and |a + b|, which equals |a| + |b|. Even angles give odd
// turns, so a turn of exactly 90 with its length of 100 does not occur; the nearest, 89, gives 2 +
// 100 = 102.
TEST(LogoGeometry, EvenAnglesGiveTheTwentyLengths) {
  std::set<int> lengths;
  for (int angle = 0; angle < 360; angle += 2)
    lengths.insert(ComputeLogoGeometry(angle, 0, 0).length);
  const std::set<int> expected = {102, 105, 109, 111, 115, 117, 119, 123, 125, 128,
                                  129, 131, 133, 134, 135, 138, 139, 140, 141, 142};
  EXPECT_EQ(lengths, expected);
}

// An independent drawing of the logo from the closed form of the two steppers: point k of a
// stepped line of length n with minor extent m lies k along the major axis and floor(k * m / n)
// along the minor one. Pixels and fill neighbours off the frame are dropped.
std::vector<uint8_t> OracleFrame(int angle, int centerX, int centerY,
                                 const std::vector<uint8_t>& background) {
  std::vector<uint8_t> frame = background;
  // The sum is cut to 16 bits before the cosine is taken, because the tests also pass angles whose
  // turn overflows.
  const int turn = static_cast<int16_t>(angle + 45);
  const double theta = turn * M_PI / 180.0;
  const int a = static_cast<int>(std::nearbyint(std::cos(theta) * 100.0));
  const int b = static_cast<int>(std::nearbyint(std::sin(theta) * 100.0));
  const int firstX = centerX - a, firstY = centerY - b;
  const int edgeX = a - b, edgeY = a + b, spanX = a + b, spanY = b - a;
  // Works on absolute extents and applies the sign last, so the minor coordinate is rounded
  // towards the starting point in either direction. For the edge (-5, 141) and k = 100, y is 100
  // and x is -(100 * 5 / 141) = -3.
  const auto along = [](int k, int dx, int dy, int& x, int& y) {
    const int n = std::max(std::abs(dx), std::abs(dy));
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // The comparison is strict, so equal extents count as y-major, as the angle 45 row of the
    // geometry test expects.
    if (std::abs(dx) > std::abs(dy)) {
      x = k * sx;
      y = k * std::abs(dy) / n * sy;
    } else {
      y = k * sy;
      x = k * std::abs(dx) / n * sx;
    }
  };
  const auto inFrame = [](int x, int y) { return x >= 0 && x < 320 && y >= 0 && y < 200; };
  const int length = std::max(std::abs(edgeX), std::abs(edgeY));
  const bool spanXMajor = std::abs(spanX) > std::abs(spanY);
  // Both ends are included: a length of 142 gives 143 points, one for each texel of a side.
  for (int k = 0; k <= length; ++k) {
    int ex, ey;
    along(k, edgeX, edgeY, ex, ey);
    const int row = TexCoord(length, k);
    for (int i = 0; i <= length; ++i) {
      int sx, sy;
      along(i, spanX, spanY, sx, sy);
      const int x = firstX + ex + sx, y = firstY + ey + sy;
      // The position along the span picks the group of 143 bytes and the position along the edge
      // picks the byte within it, matching PatternLogo's u * LogoSize + v.
      const uint8_t colour = logoImage[TexCoord(length, i) * 143 + row];
      if (colour == 0) continue;
      if (inFrame(x, y)) frame[y * 320 + x] = colour;
      const int nx = spanXMajor ? x : x + 1, ny = spanXMajor ? y + 1 : y;
      // A pixel counts as uncovered when its value equals the background's. A logo pixel that
      // happens to have the background colour can therefore still be overwritten by a later fill,
      // so the drawing order matters here.
      if (inFrame(nx, ny) && frame[ny * 320 + nx] == background[ny * 320 + nx])
        frame[ny * 320 + nx] = colour;
    }
  }
  return frame;
}

std::vector<uint8_t> Draw(Canvas& canvas, int16_t angle, int16_t centerX, int16_t centerY,
                          void (*draw)() = DrawRotatedLogo) {
  // The fill test compares the work frame with backgroundFrame, so remains of an earlier picture
  // would block fills. The caller fills backgroundFrame first.
  canvas.CopyBackgroundToWork();
  introState.angle = angle;
  introState.centerX = centerX;
  introState.centerY = centerY;
  draw();
  return canvas.Work();
}

// The picture a quarter-turn case must give: where each texel lands and which neighbour fills.
struct Landing {
  const char* what;
  int16_t angle, centerX, centerY;
  // Texel (u, v) lands at pixel(u, v); its fill goes to fill(u, v) when hasFill(u, v).
  int (*x)(int u, int v, int cx);
  int (*y)(int u, int v, int cy);
  int (*fillX)(int u, int v, int cx);
  int (*fillY)(int u, int v, int cy);
  // True when no opaque texel lands on the fill's pixel: the neighbour that would land there is
  // transparent, or (u, v) lies on the logo's border.
  bool (*hasFill)(int u, int v);
};

TEST(RotatedLogo, QuarterTurnsLandEveryTexelAndFillTheGaps) {
  const Landing cases[] = {
      {"angle 0 at (160, 100): upright where the static logo stands", 0, 160, 100,
       [](int u, int, int) { return 89 + u; }, [](int, int v, int) { return 29 + v; },
       [](int u, int, int) { return 89 + u; }, [](int, int v, int) { return 30 + v; },
       [](int u, int v) { return v == 142 || PatternTexel(u, v + 1) == 0; }},
      {"angle 90: lines run vertically, the fill goes right", 90, 150, 110,
       [](int, int v, int cx) { return cx + 71 - v; },
       [](int u, int, int cy) { return cy - 71 + u; },
       [](int, int v, int cx) { return cx + 72 - v; },
       [](int u, int, int cy) { return cy - 71 + u; },
       [](int u, int v) { return v == 0 || PatternTexel(u, v - 1) == 0; }},
      {"angle 180: upside down, the fill goes down", 180, 170, 90,
       [](int u, int, int cx) { return cx + 71 - u; },
       [](int, int v, int cy) { return cy + 71 - v; },
       [](int u, int, int cx) { return cx + 71 - u; },
       [](int, int v, int cy) { return cy + 72 - v; },
       [](int u, int v) { return v == 0 || PatternTexel(u, v - 1) == 0; }},
  };
  Canvas canvas;
  canvas.PatternLogo();
  canvas.PatternBackgroundFrame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> expected = canvas.Background();
    // The order of these loops does not matter, since a fill is written only where no texel lands.
    // The chosen centres keep every pixel and fill inside the frame, so the indices need no
    // clipping.
    for (int u = 0; u < 143; ++u) {
      for (int v = 0; v < 143; ++v) {
        const uint8_t colour = PatternTexel(u, v);
        if (colour == 0) continue;
        expected[c.y(u, v, c.centerY) * 320 + c.x(u, v, c.centerX)] = colour;
        if (c.hasFill(u, v))
          expected[c.fillY(u, v, c.centerY) * 320 + c.fillX(u, v, c.centerX)] = colour;
      }
    }
    const auto drawn = Draw(canvas, c.angle, c.centerX, c.centerY);
    EXPECT_EQ(FirstDifference(drawn, expected), "none");
  }
}

TEST(RotatedLogo, TransparentLogoLeavesTheBackground) {
  // PatternLogo is not called, so the test relies on the reset in Canvas leaving logoImage all
  // zero.
  Canvas canvas;
  canvas.PatternBackgroundFrame();
  for (int16_t angle : {0, 46, 90, 134}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle);
    EXPECT_EQ(FirstDifference(Draw(canvas, angle, 160, 100), canvas.Background()), "none");
  }
}

TEST(RotatedLogo, MatchesTheClosedFormAtEveryAngleAndCentre) {
  struct Centre {
    int16_t x, y;
    const char* what;
  };
  const Centre centres[] = {
      {160, 100, "the start"},
      {119, 79, "top-left of the path: rows above the frame"},
      {201, 121, "bottom-right of the path: rows and fills below the frame"},
      {201, 79, "top-right"},
      {119, 121, "bottom-left"},
      {40, 100, "columns left of the frame"},
      {290, 100, "columns right of the frame"},
      {160, -60, "whole lines above the frame"},
      {160, 260, "whole lines below the frame"},
  };
  struct Backdrop {
    bool sharesColours;
    const char* what;
  };
  const Backdrop backdrops[] = {
      {false, "no logo colour in the background"},
      {true, "background colours the logo also draws, so some fills repaint"},
  };
  Canvas canvas;
  canvas.PatternLogo();
  std::vector<int> angles;
  for (int angle = 0; angle <= 358; angle += 2) angles.push_back(angle);
  // 45 is the tie between the axes, 32722 gives the largest 16-bit turn, 32724 wraps to a negative
  // one and -32768 is the lowest angle the type holds.
  angles.insert(angles.end(), {45, 32722, 32724, -32768});
  for (const auto& backdrop : backdrops) {
    SCOPED_TRACE(backdrop.what);
    // The shared backdrop uses colours 1 to 20 in runs of seven pixels, which overlap the logo's 1
    // to 127; the other one starts at 128 and cannot match a texel.
    for (int i = 0; i < FrameBytes; ++i)
      backgroundFrame[i] = backdrop.sharesColours ? static_cast<uint8_t>(1 + (i / 7) % 20)
                                                  : testing_support::PatternBackground(i);
    const auto background = canvas.Background();
    for (const auto& centre : centres) {
      SCOPED_TRACE(centre.what);
      for (int angle : angles) {
        const auto expected = OracleFrame(angle, centre.x, centre.y, background);
        // The stepped drawing is held to the closed form too, which lets the animation test below
        // use it as its reference.
        for (auto draw : {DrawRotatedLogo, testing_support::DrawRotatedLogoStepped}) {
          SCOPED_TRACE(draw == DrawRotatedLogo ? "DrawRotatedLogo" : "the stepped oracle");
          const auto drawn = Draw(canvas, static_cast<int16_t>(angle), centre.x, centre.y, draw);
          ASSERT_EQ(FirstDifference(drawn, expected), "none") << "angle " << angle;
          ASSERT_EQ(FirstDifference(canvas.Background(), background), "none")
              << "backgroundFrame written at angle " << angle;
        }
      }
    }
  }
}

// The logo is read afresh: a frame drawn after the logo changed shows the new logo.
TEST(RotatedLogo, FollowsALogoThatChangedBetweenFrames) {
  Canvas canvas;
  canvas.PatternBackgroundFrame();
  canvas.PatternLogo();
  // This picture is discarded. It gives the drawing a chance to keep data from the old logo, which
  // would then show in the second picture.
  Draw(canvas, 30, 160, 100);
  // Flipping this bit changes transparency both ways: a 0 becomes 64 and a 64 becomes 0.
  for (int i = 0; i < LogoBytes; i += 3) logoImage[i] = static_cast<uint8_t>(logoImage[i] ^ 0x40);
  logoImage[LogoBytes - 1] = 0;
  const auto drawn = Draw(canvas, 30, 160, 100);
  EXPECT_EQ(FirstDifference(drawn, OracleFrame(30, 160, 100, canvas.Background())), "none");
}

// The frames of the animation, the tuned drawing and zoom against the stepped ones, while the
// logo turns twice and drifts and the zoom passes every level several times.
TEST(RotatedLogo, FramesMatchTheSteppedOnesAtEveryAngleAndLevel) {
  Canvas canvas;
  canvas.PatternLogo();
  canvas.PatternBackgroundFrame();
  StartAnimation();
  std::set<int> angles, levels;
  for (int frame = 0; frame < 2 * 180; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame << ", angle " << introState.angle
                                    << ", level " << introState.zoomLevel);
    angles.insert(introState.angle % 360);
    levels.insert(introState.zoomLevel);
    canvas.CopyBackgroundToWork();
    testing_support::DrawRotatedLogoStepped();
    const auto steppedWork = canvas.Work();
    testing_support::ZoomBlitStepped();
    // Copied out because ZoomBlit draws into the same screen memory next.
    const std::vector<uint8_t> steppedScreen(canvas.Screen(), canvas.Screen() + FrameBytes);
    canvas.CopyBackgroundToWork();
    DrawRotatedLogo();
    ZoomBlit();
    ASSERT_EQ(FirstDifference(canvas.Work(), steppedWork), "none") << "the work frame";
    ASSERT_EQ(FirstDifference(canvas.Screen(), steppedScreen.data(), FrameBytes), "none")
        << "the screen";
    // The state advances only after both versions have drawn, so they see the same angle, centre
    // and level.
    StepLogoMotion();
    StepZoom();
    StepLogoAngle();
  }
  EXPECT_EQ(angles.size(), 180u) << "every even angle";
  std::set<int> pulse;
  // Starts the zoom from its default state rather than from where the loop left it. The 360 frames
  // above span more than four pulses of 76, so both sets should hold the same levels.
  introState = {};
  for (int frame = 0; frame < 76; ++frame, StepZoom()) pulse.insert(introState.zoomLevel);
  EXPECT_EQ(levels, pulse) << "every level of the 76-frame pulse";
}

}  // namespace

}  // namespace kelvaro
