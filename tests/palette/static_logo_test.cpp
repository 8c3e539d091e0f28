/*
 * Checks where the static logo lands on the screen and that the first animated frame takes over
 * from it without a jump. The fixture puts one background pattern in the background frame, the
 * work frame and the screen, so a pixel the logo left alone still shows that pattern. The tests
 * then set the logo's texels, draw, and compare the screen pixel by pixel.
 */
#include <gtest/gtest.h>

#include "intro/intro.h"
#include "logo/canvas.h"
#include "palette/static_logo.h"

namespace kelvaro {

namespace {

using testing_support::Canvas;
using testing_support::FirstDifference;
using testing_support::PatternTexel;

class StaticLogoTest : public testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the work frame and the screen are both copies of the pattern made here.
    canvas.PatternBackgroundFrame();
    canvas.CopyBackgroundToWork();
    std::copy(backgroundFrame, backgroundFrame + FrameBytes, canvas.Screen());
  }
  Canvas canvas;
};

TEST_F(StaticLogoTest, TransparentLogoDrawsNothing) {
  DrawStaticLogo();
  EXPECT_EQ(FirstDifference(canvas.Screen(), backgroundFrame, FrameBytes), "none");
}

TEST_F(StaticLogoTest, DrawsEachOpaqueTexelAtItsPlaceAndNothingOutside) {
  canvas.PatternLogo();
  DrawStaticLogo();
  const uint8_t* screen = canvas.Screen();
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // The logo is 143 texels square with its top left at (89, 29), which puts texel (71, 71) at
      // (160, 100).
      const bool inside = x >= 89 && x <= 231 && y >= 29 && y <= 171;
      const uint8_t texel = inside ? PatternTexel(x - 89, y - 29) : 0;
      const uint8_t expected = texel != 0 ? texel : backgroundFrame[y * ScreenWidth + x];
      ASSERT_EQ(screen[y * ScreenWidth + x], expected) << "screen (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(FirstDifference(canvas.Work(), canvas.Background()), "none") << "workFrame untouched";
}

TEST_F(StaticLogoTest, SingleTexelsLandAtTheirScreenPixels) {
  struct Case {
    int u, v, x, y;
  };
  const Case cases[] = {
      {0, 0, 89, 29}, {142, 142, 231, 171}, {71, 71, 160, 100}, {0, 142, 89, 171}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "texel (" << c.u << ", " << c.v << ")");
    logoImage.fill(0);
    // u is the screen column but the major index here: texel (0, 142) is element 142 and lands 142
    // rows down, at (89, 171).
    logoImage[c.u * LogoSize + c.v] = 7;
    // Wipes the previous case's pixel, which would otherwise still be on the screen.
    std::copy(backgroundFrame, backgroundFrame + FrameBytes, canvas.Screen());
    DrawStaticLogo();
    std::vector<uint8_t> expected = canvas.Background();
    expected[c.y * ScreenWidth + c.x] = 7;
    EXPECT_EQ(FirstDifference(canvas.Screen(), expected.data(), FrameBytes), "none");
  }
}

// The first animated frame shows the logo where the static one stood, so it does not jump.
TEST_F(StaticLogoTest, FirstAnimatedFrameCoversTheStaticLogoExactly) {
  canvas.PatternLogo();
  DrawStaticLogo();
  const std::vector<uint8_t> still(canvas.Screen(), canvas.Screen() + FrameBytes);
  canvas.CopyBackgroundToWork();
  StartAnimation();
  DrawRotatedLogo();
  ZoomBlit();
  const uint8_t* moving = canvas.Screen();
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const int i = y * ScreenWidth + x;
      if (moving[i] == still[i]) continue;
      // Only the gap fill below a logo pixel may differ, over a transparent texel or the edge.
      const int u = x - 89, v = y - 30;
      // y - 30 names the texel one row up: at screen (160, 101) that is texel (71, 71), drawn at
      // row 100. A difference is allowed when that texel is opaque and the pixel's own, v + 1, is
      // transparent or, for v = 142, past the logo's edge.
      const bool fill = u >= 0 && u <= 142 && v >= 0 && v <= 142 && PatternTexel(u, v) != 0 &&
                        (v == 142 || PatternTexel(u, v + 1) == 0);
      ASSERT_TRUE(fill) << "screen (" << x << ", " << y << ") differs";
    }
  }
}

}  // namespace

}  // namespace kelvaro
