/*
 * Compares CrtScaler with a slow floating-point reference, for a 320x200 screen of colour indices.
 * The picture is treated as 400 scan lines, two to a source line: the first shows the line's own
 * colours, the second a dimmed mix with the line below. Resize sets the output size, and Scale
 * then fills the caller's rows. One test checks whole pictures, padding included, at many sizes;
 * another checks a few values worked out by hand, so it does not depend on the reference being
 * right.
 */
#include "platform/picture/crt_scaler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "picture/scaled_pixels.h"

namespace {

using kelvaro::platform::CrtScaler;
using Colours = std::array<uint32_t, 256>;

constexpr int SourceWidth = 320;
constexpr int SourceHeight = 200;
using kelvaro::testing_support::FirstWrongPixel;
using kelvaro::testing_support::PaddingPixels;
using kelvaro::testing_support::ScaleIntoPaddedRows;

// A screen of random indices, in 256 random colours.
struct Picture {
  std::vector<uint8_t> screen = std::vector<uint8_t>(SourceWidth * SourceHeight);
  Colours colours{};

  explicit Picture(uint32_t seed) {
    // The standard fixes the numbers mt19937 gives for a seed, so a failing pixel can be
    // reproduced anywhere. Drawing the colours before the screen would change both.
    std::mt19937 random(seed);
    for (auto& index : screen) index = static_cast<uint8_t>(random());
    for (auto& colour : colours) colour = 0xFF000000u | (random() & 0xFFFFFFu);
  }
};

// The slow way: each destination pixel on its own, in floating point, channel by channel.
uint32_t ReferencePixel(const Picture& picture, int x, int y, int width, int height) {
  const int scan = static_cast<int>(std::floor((y + 0.5) * 400 / height));
  const int line = scan / 2;
  const int column = static_cast<int>(std::floor((x + 0.5) * SourceWidth / width));
  const uint32_t own = picture.colours[picture.screen[line * SourceWidth + column]];
  if (scan % 2 == 0) return own;
  const uint32_t below = line + 1 < SourceHeight
                             ? picture.colours[picture.screen[(line + 1) * SourceWidth + column]]
                             : 0xFF000000u;
  uint32_t pixel = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    // Both factors are applied before the one rounding down. The products are multiples of 1/32,
    // which a double holds exactly, so floor cannot be thrown off by a rounding error. Alpha is
    // left out of the loop, so it stays at 0xFF and is not dimmed.
    const double mixed = 0.75 * ((own >> shift) & 0xFF) + 0.25 * ((below >> shift) & 0xFF);
    pixel |= static_cast<uint32_t>(std::floor(mixed * 0.625)) << shift;
  }
  return pixel;
}

TEST(CrtScaler, EverySizeShowsTheScanLineAndPixelUnderEachCentre) {
  const struct {
    int width, height;
    const char* what;
  } sizes[] = {
      {320, 400, "every scan line once"},
      {640, 800, "every scan line twice"},
      {960, 720, "the default window at 4:3"},
      {1440, 1080, "the 4:3 picture of fullscreen 1920x1080"},
      {1920, 1440, "the 4:3 picture of fullscreen 2560x1440"},
      {640, 480, "--scale 2"},
      {320, 240, "--scale 1: fewer rows than scan lines"},
      {320, 200, "one row a line: the bright scans only"},
      {333, 401, "odd sizes"},
      {1, 1, "a single pixel"},
  };
  const Picture picture(11);
  // One scaler goes through all the sizes, larger and smaller in turn, so anything Resize failed
  // to renew from the size before would show up as a wrong pixel.
  CrtScaler scaler;
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ": " << size.what);
    scaler.Resize(size.width, size.height);
    ASSERT_EQ(scaler.Width(), size.width);
    ASSERT_EQ(scaler.Height(), size.height);
    const auto pixels = ScaleIntoPaddedRows(scaler, picture.screen.data(), picture.colours);
    EXPECT_EQ(FirstWrongPixel(pixels, size.width, size.height, size.width + PaddingPixels,
                              [&](int x, int y) {
                                return ReferencePixel(picture, x, y, size.width, size.height);
                              }),
              "none");
  }
}

TEST(CrtScaler, TheSecondScanIsDarkerAndLitByTheLineBelow) {
  // White, black, white... lines; the last (a black one) has a white first pixel, over the
  // black border.
  std::vector<uint8_t> screen(SourceWidth * SourceHeight);
  for (int line = 0; line < SourceHeight; line += 2)
    std::fill_n(screen.begin() + line * SourceWidth, SourceWidth, uint8_t{1});
  screen[(SourceHeight - 1) * SourceWidth] = 1;
  Colours colours{};
  colours.fill(0xFF000000u);
  colours[1] = 0xFFFFFFFFu;
  CrtScaler scaler;
  scaler.Resize(SourceWidth, 400);
  std::vector<uint32_t> pixels(SourceWidth * 400);
  scaler.Scale(screen.data(), colours, pixels.data(), SourceWidth * 4);
  const struct {
    int row;
    uint32_t pixel;
    const char* why;
  } cases[] = {
      {0, 0xFFFFFFFFu, "a white line's first scan"},
      {1, 0xFF777777u, "its second: three quarters white, a quarter black, at 5/8"},
      {2, 0xFF000000u, "a black line's first scan"},
      {3, 0xFF272727u, "its second, lit by the white line below"},
      {396, 0xFFFFFFFFu, "the white line over the last"},
      {397, 0xFF9F9F9Fu, "white over white: 5/8 of white"},
      {398, 0xFFFFFFFFu, "the last line's first pixel, white"},
      {399, 0xFF777777u, "under it the border, black"},
  };
  for (const auto& c : cases) EXPECT_EQ(pixels[c.row * SourceWidth], c.pixel) << c.why;
}

TEST(CrtScaler, SizesBelowOneAreTakenAsOne) {
  CrtScaler scaler;
  scaler.Resize(0, -5);
  EXPECT_EQ(scaler.Width(), 1);
  EXPECT_EQ(scaler.Height(), 1);
}

}  // namespace
