// kelvaro-pack --music: a tune of the test's own into the data file and back out unchanged, and
// every module the player could not play refused before anything is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "music/tune_trailer.h"
#include "pack_fixture.h"

namespace kelvaro {
namespace {

using namespace pack_testing;

// Compiles to a module of 15411 bytes: 128 instruments of 12 bytes (1536), 51 order positions,
// then 12 patterns of 1152 bytes. The tests below patch bytes at these offsets and name the sizes
// and the pattern count in their expected messages, so a score that compiles to another length
// breaks them.
constexpr const char* Score =
    "instrument 0 sine\n"
    "  modulator mult=1 level=63\n"
    "  carrier   mult=1 level=0 attack=15 decay=0 sustain=0 release=15 hold=1\n"
    "channel 0 tone\n"
    "pattern 0 rising\n"
    "  tone C4 (.)15 E4 (.)15 G4 (.)15 C5 (.)15\n"
    "order 0\n";

// Adds a tune to the blank pictures by running the composer on the score through the shell. The
// stream is a temporary, so the score is flushed and closed at the end of its statement, before
// the composer opens it. The exit status is checked with EXPECT because ASSERT returns from its
// function and does not compile in a constructor; the test body therefore still runs after a
// failure here.
struct Fixture : BlankInputs {
  std::string tune = dir / "tune.hsc";
  Fixture() {
    std::ofstream(dir / "tune.score") << Score;
    const std::string command = testing_support::ShellQuote(HSC_COMPOSE) + " " +
                                testing_support::ShellQuote(dir / "tune.score") + " " +
                                testing_support::ShellQuote(dir / "tune.cpp") + " " +
                                testing_support::ShellQuote(tune);
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
};

TEST(PackMusic, TheTuneGoesInAfterTheBlockAndComesOutByteForByte) {
  Fixture f;
  const Outcome packed = Pack({f.logo, f.picture, "--music", f.tune, "-o", f.out});
  ASSERT_EQ(packed.status, 0) << packed.err;
  const std::vector<uint8_t> module = ReadBytes(f.tune);
  const std::vector<uint8_t> file = ReadBytes(f.out);
  // The trailer is 16 bytes and the module. Comparing the tail with the encoder's own result pins
  // the layout, which the round trip further down could not do if packing and unpacking shared a
  // mistake.
  ASSERT_EQ(file.size(), DataFileBytes + 16 + module.size());
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + DataFileBytes, file.end()),
            EncodeTuneTrailer(module));

  const Outcome unpacked = Pack({"--unpack", f.out, f.dir / "out"});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  EXPECT_EQ(ReadBytes(f.dir / "out/music.hsc"), module);
  // And packed again from what came out, the same file.
  const Outcome again = Pack({f.dir / "out/logo.png", f.dir / "out/background.png", "--music",
                              f.dir / "out/music.hsc", "-o", f.dir / "again.exe"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadBytes(f.dir / "again.exe"), file);
}

TEST(PackMusic, UnpackWritesNoTuneWhenTheFileHasNone) {
  Fixture f;
  ASSERT_EQ(Pack({f.logo, f.picture, "-o", f.out}).status, 0);
  // Without --music the data file ends with the block, with not even an empty trailer after it.
  ASSERT_EQ(ReadBytes(f.out).size(), DataFileBytes);
  ASSERT_EQ(Pack({"--unpack", f.out, f.dir / "out"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(f.dir / "out/music.hsc"));
}

// A second data file unpacked into the folder of a first: what is there afterwards is the
// second's parts alone, and packs back into the second.
TEST(PackMusic, UnpackingTwiceIntoOneFolderLeavesTheSecondFilesPartsAlone) {
  Fixture f;
  ASSERT_EQ(Pack({f.logo, f.picture, "--music", f.tune, "-o", f.dir / "tuned.exe"}).status, 0);
  ASSERT_EQ(Pack({f.logo, f.picture, "-o", f.dir / "plain.exe"}).status, 0);
  // A trailer that checks out around a module the intro refuses: pattern 49 of 12.
  std::vector<uint8_t> refusedTune = ReadBytes(f.tune);
  // Order position 0 sits right behind the instruments, at byte 1536. Packing with --music refuses
  // such a module, so the file is put together by hand from the plain data file and a trailer
  // encoded around the changed bytes.
  refusedTune[128 * 12] = 49;
  std::vector<uint8_t> refused = ReadBytes(f.dir / "plain.exe");
  const std::vector<uint8_t> trailer = EncodeTuneTrailer(refusedTune);
  refused.insert(refused.end(), trailer.begin(), trailer.end());
  WriteBytes(f.dir / "refused.exe", refused);
  const struct {
    const char* first;
    const char* second;
    bool tune;            // music.hsc is there afterwards
    const char* message;  // on standard output, after the second unpack
  } cases[] = {
      {"tuned.exe", "plain.exe", false, "music.hsc: removed, as "},
      {"plain.exe", "tuned.exe", true, "music.hsc: unpacked from "},
      {"tuned.exe", "refused.exe", false,
       "refused.exe: its tune is left out, as the intro leaves it: order position 0 plays "
       "pattern 49"},
      {"tuned.exe", "tuned.exe", true, "music.hsc: unpacked from "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    const std::string out = f.dir / "out";
    // Starts each case without the folder, so a music.hsc found at the end can come only from this
    // case's two unpacks.
    std::filesystem::remove_all(out);
    ASSERT_EQ(Pack({"--unpack", f.dir / c.first, out}).status, 0);
    const Outcome second = Pack({"--unpack", f.dir / c.second, out});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find(c.message), std::string::npos) << second.out;
    EXPECT_EQ(std::filesystem::exists(out + "/music.hsc"), c.tune);
    std::vector<std::string> again = {out + "/logo.png", out + "/background.png"};
    if (c.tune) again.insert(again.end(), {"--music", out + "/music.hsc"});
    again.insert(again.end(), {"-o", f.dir / "again.exe"});
    ASSERT_EQ(Pack(again).status, 0);
    // The refused tune is left out, so what remains of refused.exe is its pictures, and those pack
    // into plain.exe.
    const std::vector<uint8_t> expected =
        ReadBytes(f.dir / (std::string(c.second) == "refused.exe" ? "plain.exe" : c.second));
    EXPECT_EQ(ReadBytes(f.dir / "again.exe"), expected) << "packed back, the second file";
  }
}

TEST(PackMusic, UnpackSaysWhatIsWrongWithTheFolderName) {
  Fixture f;
  ASSERT_EQ(Pack({f.logo, f.picture, "-o", f.out}).status, 0);
  WriteBytes(f.dir / "a-file", {1});
  const struct {
    const char* what;
    std::string folder;
    std::string message;
  } cases[] = {
      {"an empty name", "",
       "kelvaro-pack: --unpack needs the name of the folder, not an empty one"},
      {"a file where the folder would be", f.dir / "a-file",
       "kelvaro-pack: " + (f.dir / "a-file") + ": cannot make the folder"},
      {"a file in the way of a folder on the way", f.dir / "a-file/out",
       "kelvaro-pack: " + (f.dir / "a-file/out") + ": cannot make the folder: Not a directory"},
  };
  for (const auto& c : cases) {
    // The data file is good, so status 2 comes from the folder name alone. Only the start of the
    // message is compared, as the second case leaves the system's reason open.
    const Outcome outcome = Pack({"--unpack", f.out, c.folder});
    EXPECT_EQ(outcome.status, 2) << c.what;
    EXPECT_EQ(outcome.err.substr(0, c.message.size()), c.message) << c.what << ": " << outcome.err;
  }
  EXPECT_EQ(ReadBytes(f.dir / "a-file"), std::vector<uint8_t>{1});
}

// Each file --unpack writes, or removes, may be the data file it reads under another name.
TEST(PackMusic, UnpackNeverReplacesTheDataFileItReads) {
  Fixture f;
  ASSERT_EQ(Pack({f.logo, f.picture, "--music", f.tune, "-o", f.out}).status, 0);
  const std::vector<uint8_t> file = ReadBytes(f.out);
  for (const char* name : {"logo.png", "background.png", "music.hsc"}) {
    SCOPED_TRACE(name);
    const std::string out = f.dir / "out";
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    // A hard link gives the data file a second name, so comparing paths would not notice that
    // writing to this one overwrites the input. The data file holds a tune, so all three names are
    // ones an unpack would write.
    std::filesystem::create_hard_link(f.out, out + "/" + name);
    const Outcome outcome = Pack({"--unpack", f.out, out});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "kelvaro-pack: " + out + "/" + name +
                               " is the same file as the data file " + f.out +
                               ", which the run reads\n");
    EXPECT_EQ(ReadBytes(f.out), file);
    // The one entry is the link itself. With the link at background.png or music.hsc, this also
    // shows that the names are checked before logo.png is written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1) << "nothing written";
  }
}

TEST(PackMusic, EachBadModuleGetsOneMessageStatus2AndLeavesTheOldFile) {
  // Turns an edit of the bytes into a maker of modules, which reads the composed tune, applies the
  // edit and returns the result. The edit is captured by value because the maker runs after this
  // call has returned.
  const auto changed = [](std::function<void(std::vector<uint8_t>&)> change) {
    return [=](const std::string& tunePath, const std::string& pngPath) {
      std::vector<uint8_t> module = ReadBytes(tunePath);
      (void)pngPath;
      change(module);
      return module;
    };
  };
  const struct {
    const char* what;
    std::function<std::vector<uint8_t>(const std::string&, const std::string&)> make;
    std::string message;  // after "kelvaro-pack: DIR/bad.hsc: "
  } cases[] = {
      {"too short", changed([](auto& m) { m.resize(2000); }),
       "too short for an HSC-Tracker module: 2000 bytes"},
      {"too long", changed([](auto& m) { m.resize(60000); }),
       "too long for an HSC-Tracker module: 60000 bytes"},
      {"its last pattern truncated", changed([](auto& m) { m.resize(m.size() - 100); }),
       "pattern 11 is cut short: 15311 bytes"},
      {"not HSC but a picture",
       [](const std::string&, const std::string& png) { return ReadBytes(png); },
       "too short for an HSC-Tracker module"},
      {"not HSC but text of a module's size",
       [](const std::string&, const std::string&) {
         // The length is that of the composed module, so only the contents can give the text away.
         // The line has 30 bytes, so byte 1536 is 6 into a repeat, an 's' (115); read as order
         // position 0, it asks for a pattern far past the last of 12.
         const std::string line = "This is a letter, not a tune.\n";
         std::vector<uint8_t> text;
         while (text.size() < 15411) text.insert(text.end(), line.begin(), line.end());
         text.resize(15411);
         return text;
       },
       "order position 0 plays pattern"},
      {"an order list that plays a missing pattern", changed([](auto& m) { m[128 * 12 + 1] = 30; }),
       "order position 1 plays pattern 30, but the module holds only 12 patterns"},
      {"a row that sets instrument 255 of the player's 128", changed([](auto& m) {
         // Pattern 0 starts behind the 51 order positions, at byte 1587, with the two bytes of row
         // 0, channel 0. 0x80 in the first makes the second an instrument number, and 127 is the
         // last one the player has.
         m[128 * 12 + 51] = 0x80;
         m[128 * 12 + 51 + 1] = 0xFF;
       }),
       "pattern 0, row 0, channel 0 sets instrument 255, but the player has only 128"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    WriteBytes(f.dir / "bad.hsc", c.make(f.tune, f.picture));
    WriteBytes(f.out, {'o', 'l', 'd'});
    const auto before = f.dir.Names();
    const Outcome outcome = Pack({f.logo, f.picture, "--music", f.dir / "bad.hsc", "-o", f.out});
    EXPECT_EQ(outcome.status, 2);
    // The prefix leaves the tail of the longer messages open; counting the newlines then shows
    // that no second line follows.
    const std::string prefix = "kelvaro-pack: " + (f.dir / "bad.hsc") + ": " + c.message;
    EXPECT_EQ(outcome.err.substr(0, prefix.size()), prefix) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << "one message";
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(f.dir.Names(), before) << "nothing written";
    EXPECT_EQ(ReadBytes(f.out), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
  Fixture f;
  const Outcome missing = Pack({f.logo, f.picture, "--music", f.dir / "none.hsc", "-o", f.out});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "kelvaro-pack: " + (f.dir / "none.hsc") + ": cannot open: No such file or directory\n");
  const Outcome noName = Pack({f.logo, f.picture, "-o", f.out, "--music"});
  EXPECT_EQ(noName.status, 2);
  EXPECT_NE(noName.err.find("--music needs the tune's file"), std::string::npos);
}

}  // namespace
}  // namespace kelvaro
