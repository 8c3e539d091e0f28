/*
 * Checks PictureScaler pixel by pixel against a plain nearest-neighbour reference, enlarging,
 * shrinking and stretching, for 320x200 and 720x400 sources. Resize comes first and fixes the
 * output size, the sampling point and the source size; Scale then takes a screen of indices, its
 * colours and a row pitch in bytes, and may be called with a new picture each time. ShownPicture
 * is tested apart from the scaler: it reports whether a picture or its colours differ from those
 * it was last given.
 */
#include "platform/picture/picture_scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "picture/scaled_pixels.h"

namespace {

using kelvaro::platform::DisplayColourTable;
using kelvaro::platform::PictureScaler;
using kelvaro::platform::Sampling;
using kelvaro::platform::ShownPicture;

constexpr int SourceWidth = 320;
constexpr int SourceHeight = 200;
using kelvaro::testing_support::FirstWrongPixel;
using kelvaro::testing_support::PaddingPixels;
using kelvaro::testing_support::ScaleIntoPaddedRows;
using kelvaro::testing_support::Untouched;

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
    // The index itself goes into bits 16 to 23, so colour 5 is 0xFF05 followed by four random
    // digits. No two colours can be equal, and a pixel taken from a place with another index
    // always shows as wrong.
    for (int i = 0; i < 256; ++i)
      colours[i] = 0xFF000000u | static_cast<uint32_t>(i) << 16 | (random() & 0xFFFFu);
  }
};

// The plain nearest neighbour: the source pixel under each destination pixel's centre, or under
// its top-left corner.
uint32_t ReferencePixel(const Picture& picture, int x, int y, int width, int height,
                        Sampling sampling) {
  const double offset = sampling == Sampling::Centre ? 0.5 : 0.0;
  // The two samplings part where the scale is not a whole multiple: from 200 to 720 rows, row 7
  // gives 7.5 / 3.6 = 2.08, source row 2, by its centre, but 7 / 3.6 = 1.94, source row 1, by its
  // corner. Multiplying before dividing keeps a quotient that is a whole number exact, so floor
  // does not land one pixel short.
  const int sx = static_cast<int>(std::floor((x + offset) * picture.width / width));
  const int sy = static_cast<int>(std::floor((y + offset) * picture.height / height));
  return picture.colours[picture.screen[static_cast<size_t>(sy) * picture.width + sx]];
}

TEST(PictureScaler, EverySizeShowsTheNearestSourcePixel) {
  constexpr Sampling Centre = Sampling::Centre, Corner = Sampling::Corner;
  const struct {
    int width, height;
    const char* what;
    // Rows of the table that stop after the description are sampled at the centre, from a 320x200
    // source.
    Sampling sampling = Centre;
    int sourceWidth = SourceWidth, sourceHeight = SourceHeight;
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
      {960, 720, "corners: the graphics screen in the 4:3 video frame", Corner},
      {960, 720, "corners: the text screen in the 4:3 video frame", Corner, 720, 400},
      {640, 480, "corners: the graphics screen in the GIF's frame", Corner},
      {640, 480, "corners: the text screen in the GIF's frame", Corner, 720, 400},
      {1440, 800, "corners: the text screen at 2x", Corner, 720, 400},
      {720, 400, "corners: the text screen at 1x", Corner, 720, 400},
      {333, 247, "corners: odd sizes", Corner},
  };
  PictureScaler scaler;
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.sourceWidth << "x" << size.sourceHeight << " to "
                                    << size.width << "x" << size.height << ": " << size.what);
    // The source size changes between rows of the table, so the picture is built anew for each,
    // from the same seed.
    const Picture picture(7, size.sourceWidth, size.sourceHeight);
    scaler.Resize(size.width, size.height, size.sampling, size.sourceWidth, size.sourceHeight);
    ASSERT_EQ(scaler.Width(), size.width);
    ASSERT_EQ(scaler.Height(), size.height);
    const auto pixels = ScaleIntoPaddedRows(scaler, picture.screen.data(), picture.colours);
    EXPECT_EQ(FirstWrongPixel(pixels, size.width, size.height, size.width + PaddingPixels,
                              [&](int x, int y) {
                                return ReferencePixel(picture, x, y, size.width, size.height,
                                                      size.sampling);
                              }),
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
  // The colour behind the top left pixel gets a known value, so the last check below can compare
  // with a plain number instead of the reference.
  second.colours[second.screen[0]] = 0xFF123456u;
  // Going to another size and back must leave nothing of the first picture behind: the second
  // Scale writes into the same buffer, where any pixel or colour kept from the first would be
  // seen.
  scaler.Resize(640, 480);
  scaler.Resize(960, 720);
  scaler.Scale(second.screen.data(), second.colours, pixels.data(), 960 * 4);
  // FirstWrongPixel also looks at one row below the picture and wants Untouched there. The buffer
  // held just 720 rows, so the 960 pixels of that row are added here; the pitch equals the width,
  // so there is no padding to fill.
  pixels.resize(960 * 721, Untouched);
  EXPECT_EQ(FirstWrongPixel(pixels, 960, 720, 960,
                            [&](int x, int y) {
                              return ReferencePixel(second, x, y, 960, 720, Sampling::Centre);
                            }),
            "none");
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
  // The picture is changed in place and handed over at the same address, so Update has to go by
  // the contents, not the pointer. 63999 is 320 * 200 - 1, which catches a comparison that stops
  // short of the end.
  picture.screen[63999] ^= 1;
  EXPECT_TRUE(shown.Update(picture.screen.data(), picture.colours)) << "the last pixel";
  EXPECT_FALSE(shown.Update(picture.screen.data(), picture.colours));
  picture.colours[255] ^= 0x100;
  EXPECT_TRUE(shown.Update(picture.screen.data(), picture.colours)) << "one colour";
  // Nothing has changed since the last Update, so the true that follows comes from Forget alone.
  shown.Forget();
  EXPECT_TRUE(shown.Update(picture.screen.data(), picture.colours)) << "after Forget";
}

}  // namespace
