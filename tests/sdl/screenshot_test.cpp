// The screenshot key's pictures: the window's colours pixel for pixel, the text screen in the
// VGA font, and files numbered in turn by the writer's own thread.
#include "platform/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/vga_text/shown_screen.h"
#include "support/png_rgb.h"
#include "support/scratch.h"

namespace {

using namespace kelvaro;
using namespace kelvaro::platform::sdl;
using testing_support::ReadPngRgb;

// A graphics screen of every index, and a colour table with a pixel mask, as during a fade.
pc::Vga GraphicsScreen() {
  pc::Vga vga;
  vga.SetMode(pc::VideoMode::Graphics320x200x256);
  for (int i = 0; i < 64000; ++i) vga.ScreenMemory()[i] = static_cast<uint8_t>(i * 7 + i / 320);
  vga.OutPortByte(0x3C8, 0);
  for (int i = 0; i < 768; ++i) vga.OutPortByte(0x3C9, static_cast<uint8_t>(i * 5));
  vga.OutPortByte(0x3C6, 0x7F);
  return vga;
}

TEST(Screenshot, GraphicsModeIsThePictureTheWindowShows) {
  const pc::Vga vga = GraphicsScreen();
  const ScreenPicture picture = DrawCapture(CaptureScreen(vga, pc::TextScreen{}));
  ASSERT_EQ(picture.width, 320u);
  ASSERT_EQ(picture.height, 200u);
  // What the window's texture gets for each pixel.
  const auto shown = platform::PackedColours(vga.Dac().ShownColours());
  size_t wrong = 0;
  for (int i = 0; i < 64000; ++i) {
    const uint8_t* rgb = &picture.rgb[picture.indices[i] * 3];
    const uint32_t colour = 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
    wrong += colour != shown[vga.ScreenMemory()[i]];
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(Screenshot, TextModeIsTheTextScreenAt720x400) {
  pc::Vga vga;
  pc::TextScreen text;
  text.SetForeground(0x0E);
  text.Put('T');
  const ScreenPicture picture = DrawCapture(CaptureScreen(vga, text));
  ASSERT_EQ(picture.width, 720u);
  ASSERT_EQ(picture.height, 400u);
  // The VGA font's T: rows 2 and 3 are 7Eh, its stem 18h below.
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(picture.indices[2 * 720 + x], x >= 1 && x <= 6 ? 14 : 0) << x;
    EXPECT_EQ(picture.indices[8 * 720 + x], x == 3 || x == 4 ? 14 : 0) << x;
  }
  EXPECT_EQ(std::vector<uint8_t>(picture.rgb.begin() + 42, picture.rgb.begin() + 45),
            (std::vector<uint8_t>{255, 255, 85}));
}

TEST(Screenshot, WriterNumbersItsFilesOnAfterTheHighestInThePicturesFolder) {
  testing_support::TempDir pictures;
  testing_support::WriteBytes(pictures / "kelvaro-0041.png", {1});
  const char* before = std::getenv("XDG_PICTURES_DIR");
  const std::string saved = before != nullptr ? before : "";
  setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
  const pc::Vga vga = GraphicsScreen();
  std::mutex mutex;
  std::vector<std::string> lines;
  {
    ScreenshotWriter writer([&](const std::string& line) {
      const std::lock_guard<std::mutex> lock(mutex);
      lines.push_back(line);
    });
    writer.Take(CaptureScreen(vga, pc::TextScreen{}));
    writer.Take(CaptureScreen(vga, pc::TextScreen{}));
  }  // waits for both
  if (before != nullptr) {
    setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_PICTURES_DIR");
  }
  EXPECT_EQ(lines,
            (std::vector<std::string>{"kelvaro: screenshot " + (pictures / "kelvaro-0042.png"),
                                      "kelvaro: screenshot " + (pictures / "kelvaro-0043.png")}));
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = ReadPngRgb(pictures / "kelvaro-0043.png", &width, &height);
  ASSERT_EQ(width, 320);
  ASSERT_EQ(height, 200);
  const auto shown = platform::PackedColours(vga.Dac().ShownColours());
  size_t wrong = 0;
  for (int i = 0; i < 64000; ++i) {
    const uint32_t colour = 0xFF000000u | rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    wrong += colour != shown[vga.ScreenMemory()[i]];
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
