// The committed artwork: what the generator draws, what the build packs, and the properties the
// intro relies on when it shows and turns the logo.
#include <gtest/gtest.h>

#include <algorithm>

#include "pack_fixture.h"

namespace kelvaro {

namespace {

using pack::Picture;
using pack::ReadPng;

const std::string Assets = std::string(KELVARO_SOURCE_DIR) + "/assets/";

TEST(Artwork, TheBuildPacksTheCommittedPicturesWithTheirOwnPalette) {
  const Picture logo = ReadPng(Assets + "logo.png");
  const Picture picture = ReadPng(Assets + "background.png");
  ASSERT_TRUE(logo.indexed && picture.indexed);
  EXPECT_EQ(logo.palette[0].a, 0) << "index 0 of the logo is transparent";
  pack::PaletteSource source;
  const auto assets = pack::BuildAssets(logo, picture, &source);
  EXPECT_EQ(source, pack::PaletteSource::Shared);
  for (size_t i = 0; i < picture.palette.size(); ++i) {
    SCOPED_TRACE(i);
    // Every entry sits on a DAC level, so packing loses nothing.
    EXPECT_EQ(pack::EightBit(pack::SixBit(picture.palette[i].r)), picture.palette[i].r);
    EXPECT_EQ(pack::EightBit(pack::SixBit(picture.palette[i].g)), picture.palette[i].g);
    EXPECT_EQ(pack::EightBit(pack::SixBit(picture.palette[i].b)), picture.palette[i].b);
  }
  EXPECT_EQ(pack_testing::ReadBytes(std::string(KELVARO_BUILD_DIR) + "/kelvaro.exe"),
            pack::EncodeDataFile(assets));
}

TEST(Artwork, TheGeneratorDrawsExactlyTheCommittedPictures) {
  pack_testing::TempDir dir;
  const auto outcome = pack_testing::RunBinary(KELVARO_ARTGEN_BINARY, {dir.path().string()}, dir);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  for (const char* name : {"logo.png", "background.png"}) {
    SCOPED_TRACE(name);
    const Picture drawn = ReadPng(dir / name);
    const Picture committed = ReadPng(Assets + name);
    EXPECT_EQ(drawn.indices, committed.indices) << "run: cmake --build build --target artwork";
    EXPECT_EQ(drawn.palette, committed.palette);
  }
}

// The logo is drawn over any picture and turned with nearest-texel sampling: its rim must be
// dark, so that it reads as an outline at every angle, and no opaque area may be index 0.
TEST(Artwork, TheLogosEdgeIsDarkAllRound) {
  const Picture logo = ReadPng(Assets + "logo.png");
  const auto transparent = [&](int x, int y) {
    return x < 0 || y < 0 || x > 142 || y > 142 || logo.indices[y * LogoSize + x] == 0;
  };
  int edge = 0;
  for (int y = 0; y < LogoSize; ++y) {
    for (int x = 0; x < LogoSize; ++x) {
      if (transparent(x, y)) continue;
      bool rim = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) rim = rim || transparent(x + dx, y + dy);
      if (!rim) continue;
      ++edge;
      const auto& c = logo.palette[logo.indices[y * LogoSize + x]];
      ASSERT_LE(c.r + c.g + c.b, 3 * 48) << "bright rim texel at " << x << "," << y;
    }
  }
  EXPECT_GT(edge, 400) << "the logo has an outline to test";
}

}  // namespace

}  // namespace kelvaro
