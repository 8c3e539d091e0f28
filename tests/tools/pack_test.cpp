/*
 * Checks that the packer turns two PNG pictures into the intro's data file and back, and that bad
 * input ends in one message and status 2. Tests build their pictures from small formulas of x and
 * y in a temporary folder and run the command in process through Pack; the last one runs the built
 * program. Results are read as raw bytes at the block's offsets, through DecodeDataFile or by the
 * intro's own loader. Two things outlast a single run: the intro's global state, which the loader
 * fills, and the process's file size limit, which has to be restored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>

#include "intro/asset_block.h"
#include "pack_fixture.h"
#include "platform/virtual/virtual_machine.h"
#include "state.h"
#include "support/intro_fixture.h"

namespace kelvaro {

namespace {

using pack::Rgba;
using pack_testing::Outcome;
using pack_testing::Pack;
using pack_testing::TempDir;
using pack_testing::WriteBytes;

// The tests also spell these sizes as plain numbers, in expected messages (143x143, 320x200) and
// in gradients (142, 319 and 199 are the last column or row), so a change of size has to reach
// those too.
constexpr uint32_t L = LogoSize;
constexpr uint32_t W = ScreenWidth;
constexpr uint32_t H = ScreenHeight;

// A palette on exact DAC levels: entry i is (i % 64, i / 4, 63 - i % 64) in 6 bits.
platform::Rgb8Palette DacPalette() {
  // Red takes the low six bits of i and green the high six, so no two of the 256 entries are
  // alike. Entry 200 is (8, 50, 55). EightBit widens each level for the PNG and SixBit brings it
  // back exactly, so the packed palette can be compared with the plain formula.
  platform::Rgb8Palette palette;
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = pack::EightBit(uint8_t(i % 64));
    palette[3 * i + 1] = pack::EightBit(uint8_t(i / 4));
    palette[3 * i + 2] = pack::EightBit(uint8_t(63 - i % 64));
  }
  return palette;
}

// Logo texel (x, y) and picture pixel (x, y) of the indexed fixture, all 256 indices used.
uint8_t LogoIndex(uint32_t x, uint32_t y) {
  // Index 0 falls where x + 2y is a multiple of 9, as at (0, 0) and (3, 3); elsewhere the result
  // is 1 to 255, as (1, 0) gives 8. The formula treats x and y differently, so a logo stored with
  // its axes swapped does not match.
  return (x + 2 * y) % 9 == 0 ? 0 : uint8_t(1 + (x * 7 + y * 3) % 255);
}
uint8_t PictureIndex(uint32_t x, uint32_t y) {
  // The cast wraps at 256: (60, 0) gives 300 - 256 = 44. The step of 5 is odd, so 256 consecutive
  // pixels of a row use every index once.
  return uint8_t(x * 5 + y * 11);
}

// Both PNGs carry the same palette, and only the logo marks index 0 as transparent; in this case
// the packer keeps the indices as they stand. The rows run along x here, as PNG wants them, while
// the data file holds the logo by columns.
struct IndexedFixture {
  TempDir dir;
  std::string logo = dir / "logo.png", picture = dir / "background.png", out = dir / "kelvaro.exe";
  IndexedFixture() {
    std::vector<uint8_t> logoRows(L * L), pictureRows(W * H);
    for (uint32_t y = 0; y < L; ++y)
      for (uint32_t x = 0; x < L; ++x) logoRows[y * L + x] = LogoIndex(x, y);
    for (uint32_t y = 0; y < H; ++y)
      for (uint32_t x = 0; x < W; ++x) pictureRows[y * W + x] = PictureIndex(x, y);
    WriteBytes(logo, platform::EncodePalettedPng(L, L, logoRows.data(), DacPalette(),
                                                 {.transparentZero = true}));
    WriteBytes(picture, platform::EncodePalettedPng(W, H, pictureRows.data(), DacPalette(), {}));
  }
};

TEST(PackLevels, SixBitsIsTheNearestDacLevelAndEightBitsComesBackExactly) {
  // Neither scaling can land exactly between two levels, so the way lround treats halves does not
  // matter. Component 128 gives 31.62 and so level 32; level 32 gives 129.52 and so 130, which
  // comes down to 32.12 and so to 32 again.
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(pack::SixBit(uint8_t(c)), std::lround(c * 63 / 255.0));
  }
  for (int c = 0; c < 64; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(pack::EightBit(uint8_t(c)), std::lround(c * 255 / 63.0));
    EXPECT_EQ(pack::SixBit(pack::EightBit(uint8_t(c))), c);
  }
}

TEST(Pack, IndexedPicturesWithOnePaletteLandAsTheyAreAtTheBlockOffset) {
  IndexedFixture f;
  const Outcome outcome = Pack({f.logo, f.picture, "-o", f.out});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const auto bytes = pack_testing::ReadBytes(f.out);
  ASSERT_EQ(bytes.size(), DataFileBytes);

  const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(text.rfind("This is the data file of the kelvaro intro", 0), 0u) << text;
  EXPECT_TRUE(std::all_of(bytes.begin() + text.size(), bytes.begin() + AssetOffset, [](uint8_t b) {
    return b == 0;
  })) << "the text is followed by zeros up to the block";

  const uint8_t* logo = &bytes[LogoOffset];
  const uint8_t* palette = &bytes[PaletteOffset];
  const uint8_t* picture = &bytes[BackgroundOffset];
  // The block holds the logo column by column: texel (2, 5) is at 2 * 143 + 5 = 291, where the
  // PNG's rows have it at 5 * 143 + 2 = 717. The picture below stays in rows.
  for (uint32_t x = 0; x < L; ++x)
    for (uint32_t y = 0; y < L; ++y)
      ASSERT_EQ(logo[x * L + y], LogoIndex(x, y)) << "logo texel " << x << "," << y;
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(palette[3 * i], i % 64) << i;
    ASSERT_EQ(palette[3 * i + 1], i / 4) << i;
    ASSERT_EQ(palette[3 * i + 2], 63 - i % 64) << i;
  }
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x)
      ASSERT_EQ(picture[y * W + x], PictureIndex(x, y)) << "pixel " << x << "," << y;
}

TEST(Pack, UnpackAndPackAgainGiveTheSameFileByteForByte) {
  IndexedFixture f;
  ASSERT_EQ(Pack({f.logo, f.picture, "-o", f.out}).status, 0);
  const std::string unpacked = f.dir / "unpacked";
  const Outcome unpack = Pack({"--unpack", f.out, unpacked});
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  const std::string again = f.dir / "again.exe";
  const Outcome repack = Pack({unpacked + "/logo.png", unpacked + "/background.png", "-o", again});
  ASSERT_EQ(repack.status, 0) << repack.err;
  EXPECT_EQ(pack_testing::ReadBytes(again), pack_testing::ReadBytes(f.out));

  const auto logo = pack::ReadPng(unpacked + "/logo.png");
  const auto picture = pack::ReadPng(unpacked + "/background.png");
  // Both have to come out indexed. As RGBA they would lose which index each pixel had, and equal
  // bytes after repacking would depend on how the packer hands out indices.
  ASSERT_TRUE(logo.indexed && picture.indexed);
  EXPECT_EQ(logo.palette[0].a, 0) << "the logo's index 0 is transparent";
  EXPECT_EQ(picture.palette[0].a, 255) << "the picture has no transparency";
}

TEST(Pack, ThePackedFileLoadsIntoTheIntrosStateUnchanged) {
  IndexedFixture f;
  ASSERT_EQ(Pack({f.logo, f.picture, "-o", f.out}).status, 0);
  const auto bytes = pack_testing::ReadBytes(f.out);

  platform::VirtualMachine vm;
  // The packed bytes become a file of the virtual machine, and the intro's loader reads them from
  // there. It fills the globals logoImage and targetPalette and gives the picture back in frame,
  // so packer and loader are held to the same layout.
  vm.files["kelvaro.exe"].bytes = bytes;
  std::vector<uint8_t> frame;
  ASSERT_EQ(testing_support::LoadAssetBlockOn(vm, frame), 0);
  for (uint32_t x = 0; x < L; ++x)
    for (uint32_t y = 0; y < L; ++y)
      ASSERT_EQ(logoImage[x * L + y], LogoIndex(x, y)) << "texel " << x << "," << y;
  EXPECT_TRUE(
      std::equal(targetPalette.begin(), targetPalette.end(), bytes.begin() + PaletteOffset));
  EXPECT_EQ(targetPalette[3 * 200], 200 % 64);
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x)
      ASSERT_EQ(frame[y * W + x], PictureIndex(x, y)) << "pixel " << x << "," << y;
}

// Source pictures as RGBA, with few enough colours that none has to be merged.
std::vector<Rgba> FewColourLogo() {
  // 16 greys, 17 apart, in squares of 9 by 9 texels. With the picture's 100 colours they make 116,
  // well inside a palette of 256 with one index kept for transparency, so the test can ask for
  // exact colours. Columns 0 to 9 count as transparent (9 * 13 = 117, below 128) and column 10 as
  // opaque (130).
  std::vector<Rgba> pixels(L * L);
  for (uint32_t y = 0; y < L; ++y)
    for (uint32_t x = 0; x < L; ++x) {
      const uint8_t grey = uint8_t(((x / 9 + y / 9) % 16) * 17);
      const uint8_t alpha = x < 20 ? uint8_t(x * 13) : 255;  // 0..247, crossing half at x = 10
      pixels[y * L + x] = {grey, grey, grey, alpha};
    }
  return pixels;
}
// Red steps every 32 columns and green every 20 rows, ten levels each from 0 to 225, over a
// constant blue. The channels follow different rules, so a reader that mixes them up is found.
std::vector<Rgba> FewColourPicture() {
  std::vector<Rgba> pixels(W * H);
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x)
      pixels[y * W + x] = {uint8_t(x / 32 * 25), uint8_t(y / 20 * 25), 0x80, 255};
  return pixels;
}

// One way of writing the same pixels as a PNG. keepsAlpha is false for a format without an alpha
// channel: there the logo reads as opaque all over, and no texel may have index 0.
struct ColourType {
  const char* what;
  std::function<std::vector<uint8_t>(uint32_t, uint32_t, const std::vector<Rgba>&)> encode;
  bool keepsAlpha;
};

// Grey takes red alone. The logo's three channels are equal, so it loses nothing; the picture
// keeps only its red, which is why the test expects grey for it in those formats.
std::vector<uint8_t> Channels(const std::vector<Rgba>& pixels, bool grey, bool alpha) {
  std::vector<uint8_t> out;
  for (const auto& p : pixels) {
    out.push_back(p.r);
    if (!grey) out.insert(out.end(), {p.g, p.b});
    if (alpha) out.push_back(p.a);
  }
  return out;
}

TEST(Pack, ReadsEveryColourType) {
  const ColourType types[] = {
      {"grey",
       [](uint32_t w, uint32_t h, const std::vector<Rgba>& p) {
         return pack_testing::SimplePng(w, h, PNG_FORMAT_GRAY, Channels(p, true, false).data());
       },
       false},
      {"grey and alpha",
       [](uint32_t w, uint32_t h, const std::vector<Rgba>& p) {
         return pack_testing::SimplePng(w, h, PNG_FORMAT_GA, Channels(p, true, true).data());
       },
       true},
      {"RGB",
       [](uint32_t w, uint32_t h, const std::vector<Rgba>& p) {
         return pack_testing::SimplePng(w, h, PNG_FORMAT_RGB, Channels(p, false, false).data());
       },
       false},
      {"RGBA", pack_testing::RgbaPng, true},
      {"16-bit RGBA",
       [](uint32_t w, uint32_t h, const std::vector<Rgba>& p) {
         // Written raw (no gamma): each 16-bit level is the 8-bit one times 257.
         std::vector<uint16_t> wide;
         // Multiplying by 257 repeats the byte: 0xAB becomes 0xABAB, and 255 becomes 65535. The
         // expected colours are therefore the same as for the 8-bit formats.
         for (uint8_t c : Channels(p, false, true)) wide.push_back(uint16_t(c * 257));
         png_structp png =
             png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
         png_infop info = png_create_info_struct(png);
         std::vector<uint8_t> out;
         png_set_write_fn(
             png, &out,
             [](png_structp s, png_bytep d, png_size_t n) {
               // libpng gives back the pointer passed to png_set_write_fn, here the output vector,
               // and calls this for each piece of the file in turn.
               auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
               o->insert(o->end(), d, d + n);
             },
             nullptr);
         png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
         png_write_info(png, info);
         // PNG stores 16-bit samples with the high byte first. The swap works on the rows written
         // after it, so it has to come before the first of them.
         png_set_swap(png);  // our samples are little-endian in memory
         for (uint32_t y = 0; y < h; ++y)
           png_write_row(png, reinterpret_cast<png_const_bytep>(&wide[size_t(y) * w * 4]));
         png_write_end(png, info);
         png_destroy_write_struct(&png, &info);
         return out;
       },
       true},
  };
  const auto logo = FewColourLogo();
  const auto picture = FewColourPicture();
  for (const auto& type : types) {
    SCOPED_TRACE(type.what);
    TempDir dir;
    WriteBytes(dir / "logo.png", type.encode(L, L, logo));
    WriteBytes(dir / "bg.png", type.encode(W, H, picture));
    const Outcome outcome = Pack({dir / "logo.png", dir / "bg.png", "-o", dir / "out.exe"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto assets = pack::DecodeDataFile(pack_testing::ReadBytes(dir / "out.exe"), "");
    const auto colour = [&](uint8_t index) {
      return std::array<uint8_t, 3>{assets.palette[3 * index], assets.palette[3 * index + 1],
                                    assets.palette[3 * index + 2]};
    };
    const auto six = [&](const Rgba& c, bool grey) {
      return grey ? std::array<uint8_t, 3>{pack::SixBit(c.r), pack::SixBit(c.r), pack::SixBit(c.r)}
                  : std::array<uint8_t, 3>{pack::SixBit(c.r), pack::SixBit(c.g), pack::SixBit(c.b)};
    };
    // Read from the name in the table, so a grey format's name has to start with that word.
    const bool grey = std::string(type.what).find("grey") == 0;
    for (uint32_t y = 0; y < L; ++y) {
      for (uint32_t x = 0; x < L; ++x) {
        const Rgba& source = logo[y * L + x];
        const uint8_t index = assets.logo[x * L + y];
        // Alpha below 128 counts as transparent, and index 0 is kept for that. An opaque texel
        // must not get it even when it is black, as some of this logo's are, or the logo would
        // have holes.
        if (type.keepsAlpha && source.a < 128) {
          ASSERT_EQ(index, 0) << "logo " << x << "," << y;
        } else {
          ASSERT_NE(index, 0) << "logo " << x << "," << y;
          ASSERT_EQ(colour(index), six(source, false)) << "logo " << x << "," << y;
        }
      }
    }
    for (uint32_t y = 0; y < H; ++y)
      for (uint32_t x = 0; x < W; ++x)
        ASSERT_EQ(colour(assets.picture[y * W + x]), six(picture[y * W + x], grey))
            << "picture " << x << "," << y;
  }
}

TEST(Pack, QuantisedLogoHasIndexZeroExactlyWhereItIsTransparent) {
  // Smooth gradients with thousands of colours, and every alpha level in the logo.
  std::vector<Rgba> logo(L * L), picture(W * H);
  for (uint32_t y = 0; y < L; ++y)
    for (uint32_t x = 0; x < L; ++x)
      logo[y * L + x] = {uint8_t(x * 255 / 142), uint8_t(y * 255 / 142), uint8_t((x * y) & 0xFF),
                         uint8_t((x * 2 + y * 5) & 0xFF)};
  // 518 is 319 + 199, the largest x + y, so blue runs from 0 to 255 without wrapping, as red and
  // green do.
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x)
      picture[y * W + x] = {uint8_t(x * 255 / 319), uint8_t(255 - y * 255 / 199),
                            uint8_t((x + y) * 255 / 518), 255};
  TempDir dir;
  WriteBytes(dir / "logo.png", pack_testing::RgbaPng(L, L, logo));
  WriteBytes(dir / "bg.png", pack_testing::RgbaPng(W, H, picture));
  const Outcome outcome = Pack({dir / "logo.png", dir / "bg.png", "-o", dir / "out.exe"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  // Makes sure the colours really were reduced; if the packer had kept them all, the checks below
  // would say nothing about quantising.
  EXPECT_NE(outcome.out.find("quantised"), std::string::npos) << outcome.out;
  const auto assets = pack::DecodeDataFile(pack_testing::ReadBytes(dir / "out.exe"), "");

  EXPECT_EQ(assets.palette[0] + assets.palette[1] + assets.palette[2], 0);
  EXPECT_TRUE(
      std::all_of(assets.palette.begin(), assets.palette.end(), [](uint8_t c) { return c <= 63; }));
  double error = 0;
  for (uint32_t y = 0; y < L; ++y) {
    for (uint32_t x = 0; x < L; ++x) {
      const Rgba& source = logo[y * L + x];
      const uint8_t index = assets.logo[x * L + y];
      // Holds in both directions: alpha 127 has to give index 0, and alpha 128 must not, however
      // near black its colour is.
      ASSERT_EQ(index == 0, source.a < 128) << "alpha " << int(source.a) << " at " << x << "," << y;
    }
  }
  for (uint32_t i = 0; i < W * H; ++i) {
    const uint8_t index = assets.picture[i];
    // The components are promoted to int before the subtraction, so a difference can be negative
    // and abs is needed. The sum covers 64000 pixels of three components, hence the division by
    // 192000; 1.5 levels are about 6 steps of an 8-bit component.
    error += std::abs(assets.palette[3 * index] - pack::SixBit(picture[i].r)) +
             std::abs(assets.palette[3 * index + 1] - pack::SixBit(picture[i].g)) +
             std::abs(assets.palette[3 * index + 2] - pack::SixBit(picture[i].b));
  }
  EXPECT_LT(error / (W * H * 3), 1.5) << "mean error per component, in DAC levels";
}

struct ErrorCase {
  const char* what;
  std::function<void(const TempDir&)> make;  // writes logo.png and bg.png as the case needs
  std::string message;                       // after "kelvaro-pack: DIR/"
};

std::vector<uint8_t> GoodPicture() {
  return pack_testing::RgbaPng(W, H, FewColourPicture());
}
std::vector<uint8_t> GoodLogo() {
  return pack_testing::RgbaPng(L, L, FewColourLogo());
}

std::vector<ErrorCase> ErrorCases() {
  // Captures copies of both files' bytes, as the makers run after ErrorCases has returned.
  const auto both = [](std::vector<uint8_t> logo, std::vector<uint8_t> picture) {
    return [=](const TempDir& dir) {
      WriteBytes(dir / "logo.png", logo);
      WriteBytes(dir / "bg.png", picture);
    };
  };
  std::vector<uint8_t> cut = GoodPicture();
  cut.resize(cut.size() / 2);
  std::vector<uint8_t> damaged = GoodPicture();
  // Flips four bits in the middle of the file, inside the compressed pixel data. The length stays
  // right, but the chunk's checksum no longer agrees, which sets this case apart from the
  // truncated one.
  damaged[damaged.size() / 2] ^= 0x55;
  const std::string text = "GIF89a, or a text file named .png";
  return {
      {"a logo one column short",
       both(pack_testing::RgbaPng(L - 1, L, std::vector<Rgba>((L - 1) * L)), GoodPicture()),
       "logo.png: is 142x143 pixels; the logo must be 143x143"},
      {"a picture one row too tall",
       both(GoodLogo(), pack_testing::RgbaPng(W, H + 1, std::vector<Rgba>(W * (H + 1)))),
       "bg.png: is 320x201 pixels; the background picture must be 320x200"},
      {"the two swapped", both(GoodPicture(), GoodLogo()),
       "logo.png: is 320x200 pixels; the logo must be 143x143"},
      {"not a PNG", both(std::vector<uint8_t>(text.begin(), text.end()), GoodPicture()),
       "logo.png: not a PNG file"},
      {"an empty file", both({}, GoodPicture()), "logo.png: not a PNG file"},
      {"a truncated PNG", both(GoodLogo(), cut), "bg.png: truncated PNG file"},
      {"a damaged PNG", both(GoodLogo(), damaged), "bg.png: damaged PNG file (IDAT: CRC error)"},
      {"a missing file", [](const TempDir& dir) { WriteBytes(dir / "bg.png", GoodPicture()); },
       "logo.png: cannot open: No such file or directory"},
      {"a directory",
       [](const TempDir& dir) {
         // A directory can be opened for reading and only the read fails, so the message differs
         // from the missing file's.
         std::filesystem::create_directory(dir / "logo.png");
         WriteBytes(dir / "bg.png", GoodPicture());
       },
       "logo.png: cannot read: Is a directory"},
  };
}

TEST(Pack, EachBadInputGetsOneMessageStatus2AndLeavesTheOldFile) {
  for (const auto& c : ErrorCases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    WriteBytes(dir / "kelvaro.exe", {'o', 'l', 'd'});
    const auto before = dir.Names();
    const Outcome outcome = Pack({dir / "logo.png", dir / "bg.png", "-o", dir / "kelvaro.exe"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "kelvaro-pack: " + dir.path().string() + "/" + c.message + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(dir.Names(), before) << "no temporary file is left";
    EXPECT_EQ(pack_testing::ReadBytes(dir / "kelvaro.exe"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
}

TEST(Pack, AnOutputThatCannotBeWrittenIsReported) {
  TempDir dir;
  WriteBytes(dir / "logo.png", GoodLogo());
  WriteBytes(dir / "bg.png", GoodPicture());
  // The pictures are good, so the run gets as far as the output, where only the missing folder can
  // stop it.
  const std::string out = dir / "no-such-dir/kelvaro.exe";
  const Outcome outcome = Pack({dir / "logo.png", dir / "bg.png", "-o", out});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "kelvaro-pack: " + out + ": cannot write: No such file or directory\n");
}

TEST(Pack, AWriteThatFailsHalfwayLeavesTheOldFileAndNoTemporary) {
  TempDir dir;
  WriteBytes(dir / "logo.png", GoodLogo());
  WriteBytes(dir / "bg.png", GoodPicture());
  WriteBytes(dir / "kelvaro.exe", {'o', 'l', 'd'});
  const auto before = dir.Names();
  // A file size limit below the data file's size makes the write fail part of the way through.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with EFBIG instead, the error the packer has to report.
  const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Below the data file's 146561 bytes. Only the soft limit is lowered; the hard one stays, so the
  // process may raise it again without privileges.
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Outcome outcome = Pack({dir / "logo.png", dir / "bg.png", "-o", dir / "kelvaro.exe"});
  // Restored before the checks, as the limit holds for the whole process and would also hit files
  // that later tests write.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "kelvaro-pack: " + (dir / "kelvaro.exe") + ": cannot write: File too large\n");
  EXPECT_EQ(dir.Names(), before);
  EXPECT_EQ(pack_testing::ReadBytes(dir / "kelvaro.exe"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST(Pack, UnpackRefusesAFileWithoutTheWholeBlock) {
  TempDir dir;
  // One byte less than the data file has. The size is spelled out here and in the message, so a
  // change of the block's size or place has to reach both.
  WriteBytes(dir / "short.exe", std::vector<uint8_t>(146560));
  const Outcome outcome = Pack({"--unpack", dir / "short.exe", dir / "out"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "kelvaro-pack: " + (dir / "short.exe") +
                             ": too short for the pictures (146560 bytes; the data file has "
                             "146561)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out/logo.png"));
}

// Unpacking reads the block and its largest tune trailer, nothing after them, packing reads no
// more of a tune than the largest module, and neither reads from what is not a regular file.
TEST(Pack, ReadsOnlyWhatItNeedsOfARegularFile) {
  TempDir dir;
  {
    // A sparse file of 5 GiB: read whole, it took half a minute and 8 GB of memory.
    std::ofstream(dir / "huge.exe").close();
    std::filesystem::resize_file(dir / "huge.exe", uint64_t{5} << 30);
  }
  // However long the file, no more than this limit comes back. A shorter one is returned as it is,
  // without an error, so callers have to check the length themselves.
  EXPECT_EQ(pack::ReadDataFile(dir / "huge.exe").size(), pack::DataFileReadBytes);
  WriteBytes(dir / "short.exe", std::vector<uint8_t>(1000, 7));
  EXPECT_EQ(pack::ReadDataFile(dir / "short.exe"), std::vector<uint8_t>(1000, 7));

  // A plain open of a FIFO for reading waits for a writer, so a packer that did not look at the
  // file's type first would hang this test, not just fail it.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string path;
    const char* message;
  };
  const Case refused[] = {
      {"/dev/zero", "a device that never ends"},
      {dir / "fifo", "a FIFO with no writer, which would wait for ever"},
      {dir / "folder", "a directory"},
  };
  // Good pictures, so that in the --music runs the tune is the only input left to refuse.
  WriteBytes(dir / "logo.png", GoodLogo());
  WriteBytes(dir / "bg.png", GoodPicture());
  for (const Case& c : refused) {
    const Outcome unpacked = Pack({"--unpack", c.path, dir / "out"});
    EXPECT_EQ(unpacked.status, 2) << "--unpack " << c.message;
    EXPECT_EQ(unpacked.err, "kelvaro-pack: " + c.path + ": not a regular file\n") << c.message;
    const Outcome packed =
        Pack({dir / "logo.png", dir / "bg.png", "--music", c.path, "-o", dir / "out.exe"});
    EXPECT_EQ(packed.status, 2) << "--music " << c.message;
    EXPECT_EQ(packed.err, "kelvaro-pack: " + c.path + ": not a regular file\n") << c.message;
  }
  // A tune is never read past the largest module.
  const Outcome huge =
      Pack({dir / "logo.png", dir / "bg.png", "--music", dir / "huge.exe", "-o", dir / "out.exe"});
  // The message gives the full size, 5 * 2^30, though the file is not read through. The limit is
  // 1536 bytes of instruments, 51 of order list and 50 patterns of 1152 bytes: 59187.
  EXPECT_EQ(huge.status, 2);
  EXPECT_EQ(huge.err, "kelvaro-pack: " + (dir / "huge.exe") +
                          ": too long for an HSC-Tracker module: 5368709120 bytes, where it has "
                          "59187 at the most\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.exe"));
}

TEST(PackProgram, ExitStatusAndMessagesAsAUserSeesThem) {
  TempDir dir;
  WriteBytes(dir / "logo.png", GoodLogo());
  WriteBytes(dir / "bg.png", GoodPicture());
  WriteBytes(dir / "small.png", pack_testing::RgbaPng(16, 16, std::vector<Rgba>(256)));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;  // the first line of standard error
  };
  // The order matters: the second case unpacks the k.exe that the first has written into the same
  // folder. The two cases with a bad picture name x.exe as their output, which must not exist
  // afterwards.
  const Case cases[] = {
      {"packs", {dir / "logo.png", dir / "bg.png", "-o", dir / "k.exe"}, 0, ""},
      {"unpacks", {"--unpack", dir / "k.exe", dir / "back"}, 0, ""},
      {"wrong size",
       {dir / "small.png", dir / "bg.png", "-o", dir / "x.exe"},
       2,
       "kelvaro-pack: " + (dir / "small.png") + ": is 16x16 pixels; the logo must be 143x143"},
      {"missing file",
       {dir / "logo.png", dir / "none.png", "-o", dir / "x.exe"},
       2,
       "kelvaro-pack: " + (dir / "none.png") + ": cannot open: No such file or directory"},
      {"no arguments", {}, 2, "kelvaro-pack: give the logo and the background picture"},
      {"no output",
       {dir / "logo.png", dir / "bg.png"},
       2,
       "kelvaro-pack: give the output file with -o"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = pack_testing::RunBinary(KELVARO_PACK_BINARY, c.args, dir);
    EXPECT_EQ(outcome.status, c.status);
    // Cuts at the first newline. With none, find gives npos and substr keeps the whole text, so
    // the two successful cases expect no message.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x.exe"));
  EXPECT_EQ(pack_testing::ReadBytes(dir / "k.exe").size(), 146561u);
  EXPECT_TRUE(std::filesystem::exists(dir / "back/logo.png"));
  EXPECT_TRUE(std::filesystem::exists(dir / "back/background.png"));
}

}  // namespace

}  // namespace kelvaro
