#include "platform/picture/picture_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using kelvaro::platform::DisplayColourTable;
using kelvaro::platform::PictureScaler;
using kelvaro::platform::Sampling;
using kelvaro::platform::ShownPicture;

constexpr int SourceWidth = 320;
constexpr int SourceHeight = 200;
constexpr uint32_t Untouched = 0x5A5A5A5Au;

// A screen of random indices, in 256 colours that are all different.
struct Picture {
  int width = SourceWidth, height = SourceHeight;
  std::vector<uint8_t> screen;
  DisplayColourTable colours{};

  explicit Picture(uint32_t seed, int sourceWidth = SourceWidth, int sourceHeight = SourceHeight)
      : width(sourceWidth),
        height(sourceHeight),
        screen(static_cast<size_t>(sourceWidth) * sourceHeight) {
    std::mt19937 random(seed);
    for (auto& index : screen) index = static_cast<uint8_t>(random());
    for (int i = 0; i < 256; ++i)
      colours[i] = 0xFF000000u | static_cast<uint32_t>(i) << 16 | (random() & 0xFFFFu);
  }
};

// The plain nearest neighbour: the source pixel under each destination pixel's centre, or under
// its top-left corner.
uint32_t ReferencePixel(const Picture& picture, int x, int y, int width, int height,
                        Sampling sampling) {
  const double offset = sampling == Sampling::Centre ? 0.5 : 0.0;
  const int sx = static_cast<int>(std::floor((x + offset) * picture.width / width));
  const int sy = static_cast<int>(std::floor((y + offset) * picture.height / height));
  return picture.colours[picture.screen[static_cast<size_t>(sy) * picture.width + sx]];
}

// "none", or the first destination pixel (padding included) that is not what it should be.
std::string FirstWrongPixel(const Picture& picture, const std::vector<uint32_t>& pixels, int width,
                            int height, int pitchPixels, Sampling sampling = Sampling::Centre) {
  for (int y = 0; y < height + 1; ++y) {
    for (int x = 0; x < pitchPixels; ++x) {
      const bool inside = x < width && y < height;
      const uint32_t want =
          inside ? ReferencePixel(picture, x, y, width, height, sampling) : Untouched;
      const size_t at = static_cast<size_t>(y) * pitchPixels + x;
      if (at < pixels.size() && pixels[at] != want) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")" +
               (inside ? "" : " outside the picture") + ": got " + std::to_string(pixels[at]) +
               ", want " + std::to_string(want);
      }
    }
  }
  return "none";
}

TEST(PictureScaler, EverySizeShowsTheNearestSourcePixel) {
  const struct {
    int width, height;
    const char* what;
  } sizes[] = {
      {320, 200, "1x"},
      {640, 400, "2x both ways"},
      {960, 600, "3x both ways: the whole multiple in the default window"},
      {960, 720, "3x across, 3.6x down: the default window at 4:3"},
      {1280, 1000, "4x5: the whole multiple inside fullscreen 1920x1080"},
      {1440, 1080, "the 4:3 picture of fullscreen 1920x1080"},
      {1920, 1080, "all of 1920x1080, stretched"},
      {1920, 1400, "6x7: the whole multiple inside fullscreen 2560x1440"},
      {1920, 1440, "the 4:3 picture of fullscreen 2560x1440"},
      {2560, 1440, "all of 2560x1440: 8x across"},
      {3200, 2400, "10x12: a HiDPI drawable's whole multiple"},
      {321, 201, "one more than 1x: one column and one row shown twice"},
      {333, 247, "odd sizes"},
      {1001, 751, "odd sizes near 3x"},
      {319, 199, "one less than 1x: a column and a row left out"},
      {160, 100, "half size"},
      {1, 1, "a single pixel"},
  };
  const Picture picture(7);
  PictureScaler scaler;
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ": " << size.what);
    scaler.Resize(size.width, size.height);
    ASSERT_EQ(scaler.Width(), size.width);
    ASSERT_EQ(scaler.Height(), size.height);
    // Rows padded by three pixels, and one row more than the picture, all to stay untouched.
    const int pitchPixels = size.width + 3;
    std::vector<uint32_t> pixels(static_cast<size_t>(pitchPixels) * (size.height + 1), Untouched);
    scaler.Scale(picture.screen.data(), picture.colours, pixels.data(),
                 static_cast<ptrdiff_t>(pitchPixels) * 4);
    EXPECT_EQ(FirstWrongPixel(picture, pixels, size.width, size.height, pitchPixels), "none");
  }
}

TEST(PictureScaler, CornerSamplingOfBothScreensAtTheVideosSizes) {
  const struct {
    int sourceWidth, sourceHeight, width, height;
    const char* what;
  } sizes[] = {
      {320, 200, 960, 720, "the graphics screen in the 4:3 video frame"},
      {720, 400, 960, 720, "the text screen in the 4:3 video frame"},
      {320, 200, 640, 480, "the graphics screen in the GIF's frame"},
      {720, 400, 640, 480, "the text screen in the GIF's frame"},
      {720, 400, 1440, 800, "the text screen at 2x"},
      {720, 400, 720, 400, "the text screen at 1x"},
      {320, 200, 333, 247, "odd sizes"},
  };
  PictureScaler scaler;
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.sourceWidth << "x" << size.sourceHeight << " to "
                                    << size.width << "x" << size.height << ": " << size.what);
    const Picture picture(11, size.sourceWidth, size.sourceHeight);
    scaler.Resize(size.width, size.height, Sampling::Corner, size.sourceWidth, size.sourceHeight);
    const int pitchPixels = size.width + 3;
    std::vector<uint32_t> pixels(static_cast<size_t>(pitchPixels) * (size.height + 1), Untouched);
    scaler.Scale(picture.screen.data(), picture.colours, pixels.data(),
                 static_cast<ptrdiff_t>(pitchPixels) * 4);
    EXPECT_EQ(
        FirstWrongPixel(picture, pixels, size.width, size.height, pitchPixels, Sampling::Corner),
        "none");
  }
}

TEST(PictureScaler, NewPictureAndColoursEachCallAfterAResize) {
  PictureScaler scaler;
  scaler.Resize(960, 720);
  std::vector<uint32_t> pixels(960 * 720);
  const Picture first(1);
  scaler.Scale(first.screen.data(), first.colours, pixels.data(), 960 * 4);
  Picture second(2);
  second.colours[second.screen[0]] = 0xFF123456u;
  scaler.Resize(640, 480);
  scaler.Resize(960, 720);
  scaler.Scale(second.screen.data(), second.colours, pixels.data(), 960 * 4);
  pixels.resize(960 * 721, Untouched);
  EXPECT_EQ(FirstWrongPixel(second, pixels, 960, 720, 960), "none");
  EXPECT_EQ(pixels[0], 0xFF123456u);
}

TEST(PictureScaler, SizesBelowOneAreTakenAsOne) {
  PictureScaler scaler;
  scaler.Resize(0, -5);
  EXPECT_EQ(scaler.Width(), 1);
  EXPECT_EQ(scaler.Height(), 1);
}

TEST(ShownPicture, OnlyAChangeOfPictureOrColoursIsNew) {
  ShownPicture shown;
  Picture picture(3);
  EXPECT_TRUE(shown.Update(picture.screen.data(), picture.colours)) << "the first picture";
  EXPECT_FALSE(shown.Update(picture.screen.data(), picture.colours)) << "the same again";
  picture.screen[63999] ^= 1;
  EXPECT_TRUE(shown.Update(picture.screen.data(), picture.colours)) << "the last pixel";
  EXPECT_FALSE(shown.Update(picture.screen.data(), picture.colours));
  picture.colours[255] ^= 0x100;
  EXPECT_TRUE(shown.Update(picture.screen.data(), picture.colours)) << "one colour";
  shown.Forget();
  EXPECT_TRUE(shown.Update(picture.screen.data(), picture.colours)) << "after Forget";
}

}  // namespace
