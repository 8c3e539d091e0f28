// The recorder run in-process on a synthetic data file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

#include "pc/vga.h"
#include "platform/vga_text/font_file.h"
#include "platform/vga_text/shown_screen.h"
#include "platform/vga_text/text_raster.h"
#include "record_fixture.h"
#include "state.h"
#include "support/png_rgb.h"

namespace kelvaro {

namespace {

using record_testing::ReadBytes;
using record_testing::RecordIn;
using record_testing::ScratchDir;
using testing_support::ReadPngRgb;

// The screen of every loop frame, from the intro run directly on the virtual machine.
std::vector<std::vector<uint8_t>> ReferenceFrames(const std::vector<uint8_t>& dataFile,
                                                  int escapeAt) {
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes = dataFile;
  // Byte 27 is Escape, and it is what ends the loop. Without it the run below would have no key to
  // stop on.
  vm.TypeKeysAtFrame(escapeAt, {27});
  std::vector<std::vector<uint8_t>> frames;
  vm.onFrame = [&](int) {
    // Each frame is copied out, since the next one is drawn into the same screen memory. The hook
    // has to be set before the run starts, and the vector index is the loop frame's number.
    frames.emplace_back(vm.vga().ScreenMemory(), vm.vga().ScreenMemory() + FrameBytes);
  };
  testing_support::RunIntroOn(vm);
  return frames;
}

// The result is the moment times 70, rounded up to a whole frame. At 14285714 ns that is
// 0.99999998, so frame 1; one nanosecond later it is 1.00000005, so frame 2. A moment exactly on a
// frame stays there: 0.5 s gives 35. 2.42 s is 169.4 frames and gives 170.
TEST(Recorder, TimelineFrameIsTheFirstAtOrAfterAMoment) {
  struct Case {
    int64_t ns;
    int64_t frame;
  } cases[] = {
      {0, 0},
      {1, 1},
      {14285714, 1},  // frame 1 falls at 14285714.28 ns
      {14285715, 2},
      {500'000'000, 35},
      {500'000'001, 36},
      {2'420'000'000, 170},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ns);
    EXPECT_EQ(record::TimelineFrameAt(c.ns), c.frame);
  }
}

// The text screen as it stood when the last stretch of virtual time began.
pc::TextScreen LastTextScreen(const std::vector<uint8_t>& dataFile, int escapeAt) {
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes = dataFile;
  vm.TypeKeysAtFrame(escapeAt, {27});
  pc::TextScreen last;
  // Every stretch of time overwrites the copy, so what remains after the run is the screen at the
  // start of the final stretch.
  vm.onTimePassing = [&](int64_t) { last = vm.text(); };
  testing_support::RunIntroOn(vm);
  return last;
}

// A frame is drawn before the keyboard is polled, and a poll takes one byte. Escape waiting for
// frame 40 therefore still lets frames 0 to 40 be drawn, 41 in all. With 0,72 typed for frame 3,
// polls 3 and 4 take those two bytes and poll 5 reads Escape, so frames 0 to 5 make six.
TEST(Recorder, EscapeAndKeysDecideTheFramesDrawn) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int frames;
  } cases[] = {
      {"Escape before the loop: exactly one frame", {"--escape-at", "pre"}, 1},
      {"Escape for frame 40", {"--escape-at", "40"}, 41},
      {"a key typed before Escape, both before the loop",
       {"--key", "pre:65", "--escape-at", "pre"},
       2},
      {"an extended key takes two polls before Escape is read",
       {"--key", "3:0,72", "--escape-at", "3"},
       6},
      {"a key for the same poll is read ahead of Escape", {"--escape-at", "2", "--key", "2:13"}, 4},
      {"Escape as a key byte ends the loop too", {"--key", "7:27", "--escape-at", "100"}, 8},
  };
  ScratchDir dir;
  // Negative means not measured yet. The first case sets the value and the later cases must match
  // it to the nanosecond.
  int64_t closingNs = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const record::RecordResult result = RecordIn(dir, c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.framesDrawn, c.frames);
    // Every loop frame takes 1/70 s; the rest of the run does not depend on the frames.
    const int64_t rest = result.timelineNs - c.frames * record::LoopFrameNs;
    if (closingNs < 0) closingNs = rest;
    EXPECT_EQ(rest, closingNs);
    EXPECT_EQ(result.timelineFrames, record::TimelineFrameAt(result.timelineNs));
  }
}

// The run happens inside this process, so the intro's global state can still be read after the
// recorder returns.
TEST(Recorder, Frame40IsDrawnWithTheLogoCentreAtColumn200) {
  ScratchDir dir;
  const record::RecordResult result = RecordIn(dir, {"--escape-at", "40"});
  EXPECT_EQ(result.framesDrawn, 41);
  // Frame 40 is drawn at centerX 200; the step after it moves to 201 and turns back.
  EXPECT_EQ(introState.centerX, 201);
  EXPECT_EQ(introState.velocityX, -1);
}

TEST(Recorder, MissingDataFileGivesTheReportAndItsStatus) {
  ScratchDir dir(false);
  const record::RecordResult result =
      RecordIn(dir, {"--png", "png", "--text", "text.txt", "--frames-dir", "raw"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.standardOutput, "Runtime error 002 at 0001:0015.\r\n");
  EXPECT_EQ(result.framesDrawn, 0);
  EXPECT_EQ(result.timelineFrames, 0);
  // The folders must exist although nothing was recorded: is_empty throws for a path that is not
  // there.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "png"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "raw"));
  const std::vector<uint8_t> text = ReadBytes(dir / "text.txt");
  // All 25 rows are blank and trimmed to nothing, which leaves just their line ends. The error
  // report goes to standard output and not onto this screen.
  EXPECT_EQ(std::string(text.begin(), text.end()), std::string(25, '\n'));
}

// Escape at 5 gives frames 0 to 5. Frame 9 is asked for but never drawn, and that must neither
// fail the run nor leave a file behind.
TEST(Recorder, FramesFolderHoldsTheChosenLoopFramesAndThePalette) {
  ScratchDir dir;
  const record::RecordResult result =
      RecordIn(dir, {"--escape-at", "5", "--frames-dir", "raw", "--only", "0,3,9"});
  ASSERT_EQ(result.framesDrawn, 6);
  const auto reference = ReferenceFrames(dir.DataFile(), 5);
  // This has to stop the test on a mismatch, because the lines below index into the vector.
  ASSERT_EQ(reference.size(), 6u);
  EXPECT_EQ(ReadBytes(dir / "raw/frame-000000.raw"), reference[0]);
  EXPECT_EQ(ReadBytes(dir / "raw/frame-000003.raw"), reference[3]);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "raw"))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no particular order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"frame-000000.raw", "frame-000003.raw", "palette.raw"}));
  // During the loop the colour table holds the picture's palette.
  const std::vector<uint8_t> palette(dir.DataFile().begin() + PaletteOffset,
                                     dir.DataFile().begin() + PaletteOffset + PaletteBytes);
  EXPECT_EQ(ReadBytes(dir / "raw/palette.raw"), palette);
}

TEST(Recorder, PngTimelineShowsEachMomentAsTheDisplayDid) {
  ScratchDir dir;
  const record::RecordResult result =
      RecordIn(dir, {"--escape-at", "20", "--png", "png", "--frames-dir", "raw"});
  ASSERT_EQ(result.status, 0);
  ASSERT_GE(result.loopStartNs, 0);
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "png"))
    ++count;
  EXPECT_EQ(static_cast<int64_t>(count), result.timelineFrames);

  const std::vector<uint8_t> palette = ReadBytes(dir / "raw/palette.raw");
  ASSERT_EQ(palette.size(), 768u);
  // Timeline frame k at k/70 s shows the loop frame whose 1/70 s stretch holds that moment.
  const int64_t first = record::TimelineFrameAt(result.loopStartNs);
  // Escape at 20 gives loop frames 0 to 20, so first + 20 still lands inside the loop, on its last
  // frame.
  for (int64_t k : {first, first + 7, first + 20}) {
    SCOPED_TRACE("timeline frame " + std::to_string(k));
    // Moment k/70 s less the loop's start, divided by the length of a loop frame, with both sides
    // multiplied by 70 to stay in whole numbers. If the loop started at 10 ms, first would be 1,
    // and k = 8 would give (8.0 - 0.7) / 1.0 = 7.3, so loop frame 7.
    const int64_t loopFrame =
        (k * record::NsPerSecond - 70 * result.loopStartNs) / (70 * record::LoopFrameNs);
    char name[64];
    std::snprintf(name, sizeof name, "frame-%06d", static_cast<int>(k));
    char rawName[64];
    std::snprintf(rawName, sizeof rawName, "raw/frame-%06d.raw", static_cast<int>(loopFrame));
    const std::vector<uint8_t> screen = ReadBytes(dir / rawName);
    ASSERT_EQ(screen.size(), static_cast<size_t>(FrameBytes));
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb =
        ReadPngRgb(dir / ("png/" + std::string(name) + ".png"), &width, &height);
    ASSERT_EQ(width, ScreenWidth);
    ASSERT_EQ(height, 200);
    // 320 x 200 pixels of three bytes each.
    ASSERT_EQ(rgb.size(), 192000u);
    size_t wrong = 0;
    for (size_t i = 0; i < FrameBytes; ++i) {
      for (int c = 0; c < 3; ++c) {
        // The palette file holds the colour table's own values, which have to be widened to 8 bits
        // before they compare with the PNG. Mismatches are counted so that a bad frame gives one
        // failure and not thousands.
        wrong += rgb[i * 3 + c] != pc::VgaDac::To8Bit(palette[screen[i] * 3 + c]);
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
  // The last stretch of the run is in text mode: the text screen as it stood then, 720x400.
  char last[64];
  // File numbers start at 0, so the last one is the frame count less one.
  std::snprintf(last, sizeof last, "png/frame-%06d.png",
                static_cast<int>(result.timelineFrames - 1));
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = ReadPngRgb(dir / last, &width, &height);
  ASSERT_EQ(width, 720);
  ASSERT_EQ(height, 400);
  // A second run with the same Escape frame gives the screen independently of the recorder.
  const pc::TextScreen text = LastTextScreen(dir.DataFile(), 20);
  std::vector<uint8_t> indices;
  const auto colours = platform::ColourBytes(
      platform::ShowText(platform::SystemCharacterSet(), text, indices).colours);
  size_t wrong = 0;
  for (size_t i = 0; i < indices.size(); ++i) {
    for (int c = 0; c < 3; ++c) wrong += rgb[i * 3 + c] != colours[indices[i] * 3 + c];
  }
  EXPECT_EQ(wrong, 0u);

  // The credit lines stand there in the VGA font's glyphs: a few cells, pixel by pixel.
  const platform::PsfFont font = platform::LoadPsfFont(platform::VgaFontPath);
  // Rows count from 1, so 0 can stand for not found.
  int creditRow = 0;
  for (int row = 1; row <= 25 && creditRow == 0; ++row) {
    if (text.RowText(row).find("Brannoch") != std::string::npos) creditRow = row;
  }
  ASSERT_NE(creditRow, 0) << "the credits are on the screen";
  const std::string line = text.RowText(creditRow);
  size_t glyphCells = 0;
  for (size_t column = 0; column < line.size() && glyphCells < 6; ++column) {
    // Blanks are passed over, so that the six cells compared all have a shape to check.
    if (line[column] == ' ') continue;
    ++glyphCells;
    const pc::TextCell& cell = text.Cell(static_cast<int>(column) + 1, creditRow);
    const uint32_t glyph = *font.GlyphFor(static_cast<unsigned char>(cell.character));
    size_t lit = 0, mismatched = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 9; ++x) {
        // A glyph is 8 pixels wide in a 9 pixel cell; the ninth column shows the background.
        const bool on = x < 8 && font.Lit(glyph, x, y);
        // The low four bits of the attribute are the foreground and the high four the background:
        // 0x1E would be colour 14 on colour 1.
        const uint8_t index = on ? cell.attribute & 0x0F : cell.attribute >> 4;
        // Cells are 9 by 16 pixels on lines of 720. For row 3, y = 5 and column index 4, the
        // cell's line starts at (2 * 16 + 5) * 720 = 26640 and its left edge is 36 further on.
        const size_t at = ((creditRow - 1) * 16 + y) * 720 + column * 9 + x;
        lit += on;
        for (int c = 0; c < 3; ++c) mismatched += rgb[at * 3 + c] != colours[index * 3 + c];
      }
    }
    // An empty glyph would match a plain background without proving anything, so some pixels must
    // be lit.
    EXPECT_GT(lit, 10u) << "'" << cell.character << "' has a glyph";
    EXPECT_EQ(mismatched, 0u) << "'" << cell.character << "' in column " << column + 1;
  }
  // Fails if the line ran out before six characters had been compared.
  EXPECT_EQ(glyphCells, 6u);
}

uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  // The top byte is made unsigned before its shift, as 0x80 or more would not fit a signed int
  // after moving up 24 bits. The bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller makes
  // sure that four bytes are there.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

struct Wav {
  uint32_t rate = 0;
  std::vector<int16_t> samples;  // interleaved stereo
};

// Checks the header of a 16-bit stereo PCM file and returns its samples.
Wav ReadWav(const std::string& path) {
  const std::vector<uint8_t> wav = ReadBytes(path);
  Wav out;
  // A shorter file could not be indexed below. The failure is recorded and an empty Wav with rate
  // 0 comes back, since gtest's ASSERT macros cannot be used in a function that returns a value.
  if (wav.size() < 44) {
    ADD_FAILURE() << "no WAV header in " << path;
    return out;
  }
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // A RIFF size leaves out the tag and the size field itself, 8 bytes together.
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le16(wav, 20), 1) << "PCM";
  EXPECT_EQ(Le16(wav, 22), 2) << "stereo";
  out.rate = Le32(wav, 24);
  // Two channels of two bytes each make 4 bytes per sample frame.
  EXPECT_EQ(Le32(wav, 28), out.rate * 4) << "bytes per second";
  EXPECT_EQ(Le16(wav, 34), 16) << "bits";
  // The data chunk must follow the format chunk directly, which is what lets the samples be read
  // from byte 44.
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
  for (size_t at = 44; at + 1 < wav.size(); at += 2) {
    out.samples.push_back(static_cast<int16_t>(Le16(wav, at)));
  }
  return out;
}

TEST(Recorder, WavLastsTheWholeTimeline) {
  ScratchDir dir;
  const record::RecordResult result = RecordIn(dir, {"--escape-at", "30", "--wav", "sound.wav"});
  ASSERT_EQ(result.status, 0);
  const Wav wav = ReadWav(dir / "sound.wav");
  EXPECT_EQ(wav.rate, record::SoundSampleRate);
  // Left and right samples alternate, so half their number is the length in sample frames.
  const long double frames = static_cast<long double>(wav.samples.size() / 2);
  const long double seconds = static_cast<long double>(result.timelineNs) / record::NsPerSecond;
  EXPECT_LE(std::abs(frames - seconds * wav.rate), 1.0L) << "within one sample of the timeline";
}

TEST(Recorder, WavHasTheTuneInIt) {
  ScratchDir dir;
  // Escape at 70 gives 71 loop frames, just over a second, so the one second window measured below
  // stays inside the animation.
  const record::RecordResult result = RecordIn(dir, {"--escape-at", "70", "--wav", "sound.wav"});
  ASSERT_EQ(result.status, 0);
  const Wav wav = ReadWav(dir / "sound.wav");
  // The tune plays through the animation.
  const auto Peak = [&](int64_t fromNs, int64_t toNs) {
    const auto at = [&](int64_t ns) {
      // Time becomes a vector index: microseconds times the rate gives sample frames, and the
      // doubling steps over both channels, so the index falls on a left sample. One second at
      // 44100 gives 88200.
      return static_cast<size_t>(ns / 1000 * wav.rate / 1000000) * 2;
    };
    int peak = 0;
    // The end is held to the samples there are, so a short file gives a lower peak and no read
    // past the end.
    for (size_t i = at(fromNs); i < std::min(at(toNs), wav.samples.size()); ++i)
      peak = std::max(peak, std::abs(static_cast<int>(wav.samples[i])));
    return peak;
  };
  EXPECT_GT(Peak(result.loopStartNs, result.loopStartNs + 1'000'000'000), 1000);
}

TEST(Recorder, TextFileHoldsTheFinalScreenTrimmed) {
  ScratchDir dir;
  const record::RecordResult result = RecordIn(dir, {"--escape-at", "pre", "--text", "t.txt"});
  ASSERT_EQ(result.status, 0);
  const std::vector<uint8_t> bytes = ReadBytes(dir / "t.txt");
  std::vector<std::string> lines;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "This intro was made for the Brannoch BBS.");
  EXPECT_EQ(lines[2], "Code by: Tovemark.") << "the stored line's trailing blank is trimmed";
  // getline accepts a last line without a line end, so the count of 25 alone would not show that
  // the final row has one.
  EXPECT_EQ(bytes.back(), '\n');
}

}  // namespace

}  // namespace kelvaro
