// The icon scaler: the logo's colours and transparency, the scaling's edges, the PNG, the
// command line, and the icons the build made.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "icon.h"
#include "pack_fixture.h"

namespace kelvaro::icon {
namespace {

using pack::Rgba;
using pack_testing::TempDir;

// Builds the smallest logo that shows a mix-up of rows and columns: two different indices at
// mirrored places, each with a colour of its own. The other texels stay at index 0.
pack::Assets TwoColourLogo() {
  pack::Assets assets;
  assets.logo.assign(LogoBytes, 0);
  assets.picture.assign(FrameBytes, 0);
  // Column 1, row 0 is index 7; column 0, row 1 is index 9: the logo is stored column by column.
  assets.logo[1 * LogoSize + 0] = 7;
  assets.logo[0 * LogoSize + 1] = 9;
  // The palette has three bytes per entry on the 6-bit scale, so this is byte 21, the red of entry
  // 7, at its maximum. The next line sets byte 29, the blue of entry 9, to 32, which becomes 130
  // in 8 bits.
  assets.palette[3 * 7] = 63;
  assets.palette[3 * 9 + 2] = 32;
  return assets;
}

TEST(Icon, TheLogoHasThePalettesColoursAndIndexZeroIsTransparent) {
  const IconImage logo = LogoImage(TwoColourLogo());
  ASSERT_EQ(logo.side, LogoSize);
  // The image is row by row, unlike the packed logo. Were the transposition left out, the red and
  // blue texels would change places.
  EXPECT_EQ(logo.pixels[0 * LogoSize + 1], (Rgba{255, 0, 0, 255})) << "column 1, row 0";
  EXPECT_EQ(logo.pixels[1 * LogoSize + 0], (Rgba{0, 0, pack::EightBit(32), 255}))
      << "column 0, row 1";
  EXPECT_EQ(logo.pixels[0].a, 0) << "index 0";
  EXPECT_EQ(logo.pixels.back().a, 0) << "index 0";
}

// Calls the function once per pixel and stores the results row by row. The size is multiplied as
// size_t, so it is not computed in 32 bits.
IconImage Filled(uint32_t side, const std::function<Rgba(uint32_t x, uint32_t y)>& colour) {
  IconImage image{side, std::vector<Rgba>(size_t{side} * side)};
  for (uint32_t y = 0; y < side; ++y) {
    for (uint32_t x = 0; x < side; ++x) image.pixels[y * side + x] = colour(x, y);
  }
  return image;
}

TEST(Icon, ScalingAveragesTheAreaInPremultipliedAlpha) {
  constexpr Rgba Red{255, 0, 0, 255}, Clear{0, 0, 0, 0}, Blue{0, 0, 255, 255};
  struct Case {
    const char* what;
    IconImage image;
    uint32_t side;
    Rgba topLeft;
  };
  // Going from side 4 to 2, a result pixel covers 2 by 2 source pixels. Two red ones of four give
  // alpha 510 / 4 = 127.5, about 128, and one of four gives 63.75, about 64; dividing the
  // premultiplied red by that alpha brings 255 back. From 143 to 48 the areas do not fall on whole
  // pixels.
  const Case cases[] = {
      {"one colour stays that colour", Filled(143, [&](auto, auto) { return Blue; }), 48, Blue},
      {"transparent stays transparent", Filled(143, [&](auto, auto) { return Clear; }), 16, Clear},
      // Straight alpha averaged would darken the red towards the transparent black.
      {"red beside transparent keeps its red at half alpha",
       Filled(4, [&](uint32_t x, auto) { return x % 2 == 0 ? Red : Clear; }), 2,
       Rgba{255, 0, 0, 128}},
      {"a quarter red",
       Filled(4, [&](uint32_t x, uint32_t y) { return x % 2 + y % 2 == 0 ? Red : Clear; }), 2,
       Rgba{255, 0, 0, 64}},
  };
  for (const Case& c : cases) {
    const IconImage scaled = ScaleIcon(c.image, c.side);
    ASSERT_EQ(scaled.side, c.side) << c.what;
    ASSERT_EQ(scaled.pixels.size(), size_t{c.side} * c.side) << c.what;
    const Rgba got = scaled.pixels[0];
    // A tolerance of 1 leaves room for rounding, such as 127.5 going either way.
    EXPECT_NEAR(got.r, c.topLeft.r, 1) << c.what;
    EXPECT_NEAR(got.g, c.topLeft.g, 1) << c.what;
    EXPECT_NEAR(got.b, c.topLeft.b, 1) << c.what;
    EXPECT_NEAR(got.a, c.topLeft.a, 1) << c.what;
    EXPECT_EQ(scaled.pixels.back(), scaled.pixels[0]) << c.what << ": the pattern is even";
  }
}

TEST(Icon, ThePngReadsBackAsTheSamePixels) {
  const TempDir dir;
  const IconImage image = Filled(5, [](uint32_t x, uint32_t y) {
    // Column 0 has alpha 0 but still carries green and blue values, so the encoder has to keep the
    // colour under transparent pixels. The largest products, 200 and 240, fit in a byte.
    return Rgba{static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 50), 7,
                static_cast<uint8_t>(x * 60)};
  });
  pack_testing::WriteBytes(dir / "icon.png", EncodeRgbaPng(image));
  const pack::Picture read = pack::ReadPng(dir / "icon.png");
  EXPECT_EQ(read.width, 5u);
  EXPECT_EQ(read.height, 5u);
  EXPECT_EQ(read.rgba, image.pixels);
}

TEST(Icon, CommandLineErrorsGetOneMessageAndStatus2) {
  const TempDir dir;
  // The file ends exactly where the asset block would begin. It is unusable too, yet the cases
  // with a bad size must have that size named in their message.
  pack_testing::WriteBytes(dir / "short.exe", std::vector<uint8_t>(AssetOffset, 0));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "give the data file"},
      {{dir / "short.exe", "16"}, "give the data file"},
      {{dir / "short.exe", "0", dir / "out.png"}, "not '0'"},
      {{dir / "short.exe", "16px", dir / "out.png"}, "not '16px'"},
      {{dir / "short.exe", "2000", dir / "out.png"}, "not '2000'"},
      {{dir / "missing.exe", "16", dir / "out.png"}, "missing.exe"},
      {{dir / "short.exe", "16", dir / "out.png"}, "short.exe"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(RunIconCommand(c.args, err), 2) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.message;
  }
}

TEST(Icon, TheBuiltIconsAreTheLogoRoundAndClearAtTheCorners) {
  for (const uint32_t side : {16u, 22u, 24u, 32u, 48u, 64u, 128u}) {
    const std::string path =
        std::string(KELVARO_BUILD_DIR) + "/icons/kelvaro-" + std::to_string(side) + ".png";
    const pack::Picture icon = pack::ReadPng(path);
    ASSERT_EQ(icon.width, side) << path;
    ASSERT_EQ(icon.height, side) << path;
    EXPECT_EQ(icon.rgba.front().a, 0) << path << ": top left corner";
    EXPECT_EQ(icon.rgba.back().a, 0) << path << ": bottom right corner";
    // The index is row side / 2, column side / 2; for side 16 that is 8 * 16 + 8 = 136.
    EXPECT_EQ(icon.rgba[side / 2 * side + side / 2].a, 255) << path << ": centre";
  }
}

}  // namespace
}  // namespace kelvaro::icon
