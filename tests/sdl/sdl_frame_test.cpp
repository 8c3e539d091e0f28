/*
 * Checks, by tables of cases, the arithmetic that places a 320x200 picture in a window. The
 * largest 4:3 rectangle of the drawable comes first; rectangles of that kind are then the input of
 * the scaling test, which asks how large a picture to make before the renderer stretches it to
 * fit. Whether the renderer runs on the processor decides between a whole multiple and the full
 * size, hence the test on renderer names.
 */
#include <gtest/gtest.h>

#include "platform/sdl/sdl_frame.h"

namespace kelvaro {

namespace {

using platform::sdl::PictureSize;
using platform::sdl::Rect;

// The side that limits the picture keeps its full length and the other follows from 4:3, to the
// nearest pixel, while the bar's offset rounds down. For 1001x1000 the height is 1001 * 3 / 4 =
// 750.75, so 751, and the 249 rows left over put the top at 124.
TEST(SdlFrame, PictureIsTheLargest4To3RectangleCentredWithBars) {
  const struct {
    const char* what;
    int width, height;
    Rect rect;
  } cases[] = {
      {"a 4:3 window is filled", 960, 720, {0, 0, 960, 720}},
      {"a wide window: bars left and right", 1920, 1080, {240, 0, 1440, 1080}},
      {"a tall window: bars above and below", 800, 1000, {0, 200, 800, 600}},
      {"HiDPI: the drawable's pixels count, not the window's points",
       2560,
       1600,
       {213, 0, 2133, 1600}},
      {"a size not divisible by 3 or 4 rounds to the nearest pixel",
       1001,
       1000,
       {0, 124, 1001, 751}},
      {"an empty drawable", 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::sdl::PictureRect(c.width, c.height), c.rect);
  }
}

// Width and height have factors of their own, rounded down: 1440 / 320 = 4.5 gives 4 and 1080 /
// 200 = 5.4 gives 5, so 1280x1000.
TEST(SdlFrame, OurScalerMakesTheWholeMultipleThatFitsOrAllOfItForASoftwareRenderer) {
  const struct {
    const char* what;
    Rect rect;
    bool software;
    PictureSize size;
  } cases[] = {
      {"960x720: 3x3, the renderer's linear step does 600 to 720",
       {0, 0, 960, 720},
       false,
       {960, 600}},
      {"320x240, the smallest window: 1x", {0, 0, 320, 240}, false, {320, 200}},
      {"fullscreen 1920x1080: 4x5 inside 1440x1080", {240, 0, 1440, 1080}, false, {1280, 1000}},
      {"fullscreen 2560x1440: 6x7 inside 1920x1440", {320, 0, 1920, 1440}, false, {1920, 1400}},
      {"1600x1200 is 5x6: nothing left for the renderer", {0, 0, 1600, 1200}, false, {1600, 1200}},
      {"smaller than the picture: no multiple below 1", {0, 0, 160, 120}, false, {320, 200}},
      {"a software renderer: all the way, it only copies", {0, 0, 960, 720}, true, {960, 720}},
      {"a software renderer in fullscreen", {240, 0, 1440, 1080}, true, {1440, 1080}},
      {"an empty rectangle still makes one pixel", {0, 0, 0, 0}, true, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureSize size = platform::sdl::ScaledPictureSize(c.rect, c.software);
    EXPECT_EQ(size, c.size);
    // The 160x120 case must stay out: its factors are held at 1, so its picture is larger than its
    // rectangle.
    if (!c.software && c.rect.w >= 320 && c.rect.h >= 200) {
      EXPECT_LE(size.w, c.rect.w) << "the linear step only ever scales up";
      EXPECT_LE(size.h, c.rect.h);
    }
  }
}

// The AMD name contains "LLVM" just as llvmpipe's does, so a match on that word alone would take a
// GPU for software.
TEST(SdlFrame, OpenGlOnTheProcessorIsToldFromAGpu) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::sdl::IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
  }
}

// A multiple that only just fits is not taken: 1280x1024 has room for four times 320x240, yet 3 is
// expected. The scale never drops below 1, even where 300x200 cannot hold it.
TEST(SdlFrame, DefaultWindowIsTheLargestMultipleThatFitsComfortably) {
  const struct {
    int width, height, scale;
  } cases[] = {{1920, 1050, 3}, {1280, 1024, 3}, {3840, 2100, 7},
               {1024, 768, 2},  {640, 480, 1},   {300, 200, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(platform::sdl::DefaultWindowScale(c.width, c.height), c.scale);
  }
}

}  // namespace

}  // namespace kelvaro
