// kelvaro-pack --windows: a copy of a Windows intro that carries the given pictures and tune in
// place of its own, and --unpack reading them back out of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pack_fixture.h"
#include "platform/windows/program_overlay.h"

namespace kelvaro {
namespace {

using namespace pack_testing;

// Pictures that differ from one fixture to the next by `shade`.
std::vector<uint8_t> Picture(uint32_t width, uint32_t height, uint8_t shade) {
  // Both factors are 32-bit and so is their product, which is far from overflowing at the logo and
  // screen sizes used here.
  std::vector<pack::Rgba> pixels(width * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The casts wrap at 256, so red repeats every 64 pixels: with shade 0, pixel 64 gives 256,
    // stored as 0. Green is the shade itself in every pixel, so two fixtures with different shades
    // share no pixel.
    pixels[i] = {static_cast<uint8_t>(i * 4 + shade), shade, static_cast<uint8_t>(i / 320), 255};
  }
  return RgbaPng(width, height, pixels);
}

// The paths are built from `dir`, so `dir` has to stay the first member: members are initialized
// in the order they are declared. `program` keeps the player's bytes in memory, so a test can
// still compare with them after the file has been changed.
struct Fixture {
  TempDir dir;
  std::string logo = dir / "logo.png", picture = dir / "bg.png", player = dir / "player.exe",
              out = dir / "board.exe";
  std::vector<uint8_t> program;
  explicit Fixture(uint8_t shade = 0) {
    WriteBytes(logo, Picture(LogoSize, LogoSize, shade));
    WriteBytes(picture, Picture(ScreenWidth, ScreenHeight, shade));
    program.assign(70000, 0x90);  // longer than the data file's head, as a real one is
    // M and Z are the signature a DOS or Windows executable starts with; the rest is filler, so a
    // test needs no real program.
    program[0] = 'M';
    program[1] = 'Z';
    WriteBytes(player, program);
  }
};

// The data file packed from the same pictures without --windows is the reference, so this also
// needs packing to give the same bytes twice.
TEST(PackWindows, TheIntroIsThePlayerWithTheDataFileBehindIt) {
  Fixture f;
  const Outcome plain = Pack({f.logo, f.picture, "-o", f.dir / "kelvaro.exe"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Outcome packed = Pack({f.logo, f.picture, "--windows", f.player, "-o", f.out});
  ASSERT_EQ(packed.status, 0) << packed.err;
  EXPECT_NE(packed.out.find("into the Windows intro " + f.player), std::string::npos) << packed.out;
  EXPECT_EQ(ReadBytes(f.out), platform::AppendOverlay(f.program, ReadBytes(f.dir / "kelvaro.exe")));

  // Unpacking the plain data file gives the pictures to compare with, so the test doesn't demand
  // PNG files byte-identical to the inputs.
  ASSERT_EQ(Pack({"--unpack", f.dir / "kelvaro.exe", f.dir / "from-plain"}).status, 0);
  const Outcome unpacked = Pack({"--unpack", f.out, f.dir / "from-windows"});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  for (const char* name : {"logo.png", "background.png"}) {
    EXPECT_EQ(ReadBytes(f.dir / (std::string("from-windows/") + name)),
              ReadBytes(f.dir / (std::string("from-plain/") + name)))
        << name << " comes out of the Windows intro as out of the data file";
  }
}

// The expected file starts from `first.program`, not from `first.out`: the data behind the old
// intro has to be dropped before the new is appended. Were it kept, the result would be longer by
// the first data file.
TEST(PackWindows, AnIntroPackedAgainCarriesOnlyTheNewPictures) {
  Fixture first(0), second(99);
  ASSERT_EQ(Pack({first.logo, first.picture, "--windows", first.player, "-o", first.out}).status,
            0);
  // The board's intro is the player of the next one.
  const Outcome again =
      Pack({second.logo, second.picture, "--windows", first.out, "-o", second.out});
  ASSERT_EQ(again.status, 0) << again.err;
  ASSERT_EQ(Pack({second.logo, second.picture, "-o", second.dir / "kelvaro.exe"}).status, 0);
  EXPECT_EQ(ReadBytes(second.out),
            platform::AppendOverlay(first.program, ReadBytes(second.dir / "kelvaro.exe")));
}

TEST(PackWindows, ABadPlayerGetsOneMessageStatus2AndWritesNothing) {
  struct Case {
    const char* what;
    // Runs on a fixture that is already complete, so each case spoils only the player and the
    // pictures stay good.
    std::function<void(const Fixture&)> make;
    // PLAYER and OUT are placeholders, as the real paths exist only once the loop has built the
    // case's fixture.
    std::vector<std::string> tail;  // after the pictures
    std::string message;            // after "kelvaro-pack: "
  };
  // The text file case captures this by reference, so it must outlive the table.
  const std::string text = "not a program";
  const Case cases[] = {
      {"a missing player",
       [](const Fixture& f) { std::filesystem::remove(f.player); },
       {"--windows", "PLAYER", "-o", "OUT"},
       "PLAYER: cannot open: No such file or directory"},
      {"a text file",
       [&](const Fixture& f) {
         WriteBytes(f.player, {text.begin(), text.end()});
       },
       {"--windows", "PLAYER", "-o", "OUT"},
       "PLAYER: not a Windows program"},
      {"an empty file",
       [](const Fixture& f) { WriteBytes(f.player, {}); },
       {"--windows", "PLAYER", "-o", "OUT"},
       "PLAYER: not a Windows program"},
      {"a folder",
       [](const Fixture& f) {
         // The file has to go first, as a directory cannot be created under a name that a file
         // holds.
         std::filesystem::remove(f.player);
         std::filesystem::create_directory(f.player);
       },
       {"--windows", "PLAYER", "-o", "OUT"},
       "PLAYER: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    c.make(f);
    // An earlier output is put in place so that a failed run that truncates or replaces it shows
    // up, as well as one that creates a file.
    WriteBytes(f.out, {'o', 'l', 'd'});
    std::vector<std::string> args = {f.logo, f.picture};
    for (const std::string& arg : c.tail) {
      args.push_back(arg == "PLAYER" ? f.player : arg == "OUT" ? f.out : arg);
    }
    const Outcome outcome = Pack(args);
    EXPECT_EQ(outcome.status, 2);
    std::string message = c.message;
    // Swaps the six letters of the first PLAYER for the path. Each message must contain the word,
    // because `replace` throws when `find` returns npos.
    message.replace(message.find("PLAYER"), 6, f.player);
    EXPECT_EQ(outcome.err, "kelvaro-pack: " + message + "\n");
    EXPECT_EQ(ReadBytes(f.out), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }

  Fixture f;
  // The option stands last, so no argument is left to serve as its value.
  const Outcome missing = Pack({f.logo, f.picture, "-o", f.out, "--windows"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("--windows needs the Windows intro to copy"), std::string::npos)
      << missing.err;
}

}  // namespace
}  // namespace kelvaro
