// kelvaro-record run as a user or a script runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "record_fixture.h"
#include "support/png_rgb.h"

namespace kelvaro {

namespace {

using record_testing::ReadBytes;
using record_testing::ScratchDir;
using testing_support::ReadPngRgb;

using Outcome = testing_support::ProgramOutcome;

// Runs the program in dir with args (already shell-quoted) and an optional environment prefix.
Outcome RunProgram(const ScratchDir& dir, const std::string& args, const std::string& env = "") {
  // The environment text stands directly before the program, after the cd, so it can be an
  // assignment for this one command, such as PATH=/nonexistent, or whole shell statements ending
  // in a semicolon.
  return testing_support::RunShell(
      "cd " + testing_support::ShellQuote(dir.Path().string()) + " && " + env + " " +
          testing_support::ShellQuote(KELVARO_RECORD_BINARY) + " " + args,
      dir);
}

TEST(RecordProgram, BadOptionsStopBeforeAnythingRuns) {
  struct Case {
    const char* args;
    const char* env;
    const char* message;
  } cases[] = {
      {"--escape-at soon --text t.txt", "", "kelvaro-record: --escape-at wants a frame number"},
      {"--text t.txt --verbose", "", "kelvaro-record: unknown option '--verbose'"},
      {"--text t.txt --video v.mp4", "PATH=/nonexistent", "--video needs the ffmpeg program"},
      {"--text t.txt --wav no/such/folder/s.wav", "", "--wav: there is no folder no/such/folder"},
      {"--text t.txt --video v.avi", "",
       "--video: v.avi: the name must end in .mp4, .mkv, .webm, .ffv1.mkv or .gif"},
      {"--text t.txt --wav /proc/kelvaro-s.wav", "",
       "--wav: cannot write /proc/kelvaro-s.wav: No such file or directory"},
      {"--text /proc/kelvaro-t.txt", "",
       "--text: cannot write /proc/kelvaro-t.txt: No such file or directory"},
      {"--text t.txt --video /proc/kelvaro-v.mp4", "",
       "--video: cannot write /proc/kelvaro-v.mp4: No such file or directory"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome outcome = RunProgram(dir, c.args, c.env);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "t.txt")) << "the intro must not have run";
  }
}

// Every file as a whole or not at all: a disk that fills up (here, a limit on the size of a file,
// whose writes fail with EFBIG once reached) leaves no half-written output and no temporary.
TEST(RecordProgram, AWriteThatFailsLeavesNoHalfWrittenOutput) {
  struct Case {
    const char* args;
    const char* failing;  // the file the message names
  } cases[] = {
      {"--escape-at 3 --wav s.wav", "s.wav"},
      {"--escape-at 3 --frames-dir frames", "frames/frame-000000.raw"},
      {"--escape-at 3 --png png", nullptr},  // PNGs are small: the limit is not reached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A new folder for each case, so that files left by one run are not counted against the next.
    ScratchDir dir;
    // 100 blocks of 512 bytes: less than a frame, far less than the sound.
    const Outcome outcome = RunProgram(dir, c.args, "trap '' XFSZ; ulimit -f 100;");
    if (c.failing == nullptr) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
    } else {
      EXPECT_EQ(outcome.status, 2);
      EXPECT_NE(outcome.err.find(std::string("cannot write ") + c.failing + ": File too large"),
                std::string::npos)
          << outcome.err;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      if (entry.is_directory() || name == "kelvaro.exe") continue;
      // A finished name has its first dot exactly four characters from the end: s.wav has 5
      // characters and its dot at 1. With a further suffix, as in s.wav.tmp, the first dot is
      // still at 1 but would have to be at 5.
      EXPECT_TRUE(name.size() > 4 && name.find('.') == name.size() - 4)
          << name << ": a temporary left behind";
      if (name.ends_with(".raw") && name != "palette.raw") {
        // The limit stops a file at 100 * 512 = 51200 bytes, below the 64000 of a whole frame, so
        // in these runs any frame file left behind fails here. The palette is small enough to be
        // written and is left out.
        EXPECT_EQ(entry.file_size(), 64000u) << name << " is half-written";
      }
      if (name.ends_with(".wav")) ADD_FAILURE() << name << " exists although it failed";
    }
  }
}

TEST(RecordProgram, HelpListsTheOptions) {
  // No data file is put in the folder, so the help must be given without one.
  ScratchDir dir(false);
  const Outcome outcome = RunProgram(dir, "--help");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.out.find("--escape-at N"), std::string::npos);
  EXPECT_NE(outcome.out.find("--video FILE"), std::string::npos);
}

TEST(RecordProgram, PassesOnTheIntrosReportAndStatus) {
  ScratchDir dir(false);
  const Outcome outcome = RunProgram(dir, "--escape-at pre");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "Runtime error 002 at 0001:0015.\r\n");
  EXPECT_NE(outcome.err.find("kelvaro-record: 0 frames drawn, timeline 0.000 s"), std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("kelvaro-record: no data file: "), std::string::npos) << outcome.err;
}

TEST(RecordProgram, SummarisesANormalRunOnOneLine) {
  ScratchDir dir;
  const Outcome outcome = RunProgram(dir, "--escape-at 40");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  // Frames count from 0, so Escape at frame 40 means 41 drawn. Searching backwards from position 0
  // can match only at the start, which makes this a test of the prefix.
  EXPECT_EQ(outcome.err.rfind("kelvaro-record: 41 frames drawn, timeline ", 0), 0u) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

// ffprobe's "key=value" lines for the streams of a file.
std::string Probe(const std::string& path) {
  // Without the section wrappers the lines of all streams and of the container run together, so
  // "duration=" can occur several times; the container's comes last.
  const std::string command =
      "ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,r_frame_rate,"
      "sample_rate,duration:format=duration -of default=noprint_wrappers=1 '" +
      path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 1024> buffer{};
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  pclose(pipe);
  return out;
}

// The number after "key=" (ffprobe) or "key " (the summary), from position from on.
double Field(const std::string& text, const std::string& key, size_t from = 0) {
  // Looks for the ffprobe form first and the summary's form only if that is missing. Either
  // separator is one character, hence the + 1, and atof stops at the first character that is not
  // part of a number: "width=960" gives 960. A missing key gives -1.
  size_t at = text.find(key + "=", from);
  if (at == std::string::npos) at = text.find(key + " ", from);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size() + 1);
}

// The decoded RGB frames of a video from `fromEnd` seconds before its end, one after another.
std::vector<uint8_t> DecodeTail(const std::string& path, double fromEnd, const ScratchDir& dir) {
  const std::string out = dir / "tail.rgb";
  // Placed before -i, -sseof seeks in the input, counted from its end. With -nostdin ffmpeg leaves
  // the test's input alone, and -y lets it replace an earlier tail.rgb without asking.
  const std::string command = "ffmpeg -v error -nostdin -y -sseof -" + std::to_string(fromEnd) +
                              " -i '" + path + "' -f rawvideo -pix_fmt rgb24 '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadBytes(out);
}

// The name is also the output file's name, so its extension picks the format under test; the rate
// is text because ffprobe prints a fraction.
struct VideoCase {
  const char* name;
  const char* video;
  const char* audio;  // empty: no sound
  int width;
  const char* rate;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages instead of
// dumping the struct's bytes.
void PrintTo(const VideoCase& c, std::ostream* out) {
  *out << c.name;
}

class RecordVideo : public testing::TestWithParam<VideoCase> {};

// Each format: its codecs, frame rate and length as ffprobe sees them, and its last frame, read
// back with ffmpeg, showing the credits as the 720x400 text frame does, stretched to 4:3.
TEST_P(RecordVideo, HasItsCodecsFrameRateLengthAndTheCreditsAtTheEnd) {
  const VideoCase& c = GetParam();
  ScratchDir dir;
  // The PNG timeline and the video come from the same run, so the last PNG can serve as the
  // reference for the video's last frame.
  const Outcome outcome =
      RunProgram(dir, std::string("--escape-at 30 --png png --video ") + c.name);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string probe = Probe(dir / c.name);
  const size_t video = probe.find("codec_type=video");
  const size_t audio = probe.find("codec_type=audio");
  ASSERT_NE(video, std::string::npos) << probe;
  EXPECT_EQ(audio != std::string::npos, *c.audio != '\0') << probe;
  EXPECT_NE(probe.find(std::string("codec_name=") + c.video), std::string::npos) << probe;
  if (*c.audio) {
    EXPECT_NE(probe.find(std::string("codec_name=") + c.audio), std::string::npos) << probe;
  }
  const int width = static_cast<int>(Field(probe, "width"));
  const int height = static_cast<int>(Field(probe, "height"));
  EXPECT_EQ(width, c.width) << probe;
  // Square pixels at 4:3: 960x720 gives 2880 on both sides, 640x480 gives 1920.
  EXPECT_EQ(width * 3, height * 4) << probe;
  EXPECT_NE(probe.find(std::string("r_frame_rate=") + c.rate), std::string::npos) << probe;
  const double timeline = Field(outcome.err, "timeline");
  // Escape at frame 30 means at least 30 loop frames of 1/70 s, about 0.43 s. The -1 for a summary
  // without a timeline fails here too.
  ASSERT_GT(timeline, 30.0 / 70) << outcome.err;
  // The file's length, sound included: the codecs' own padding is a few hundredths.
  EXPECT_NEAR(Field(probe, "duration", probe.rfind("duration=")), timeline, 0.05) << probe;

  std::string last;
  // Directory order is unspecified, but the frame numbers are padded with zeros, so the greatest
  // name is the latest frame.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "png")) {
    last = std::max(last, entry.path().string());
  }
  int textWidth = 0, textHeight = 0;
  const std::vector<uint8_t> text = ReadPngRgb(last, &textWidth, &textHeight);
  ASSERT_EQ(textWidth, 720);
  ASSERT_EQ(textHeight, 400);
  // The last 0.2 s hold about 14 frames at 70 a second or 7 at 35; only the final one is compared.
  const std::vector<uint8_t> tail = DecodeTail(dir / c.name, 0.2, dir);
  const size_t frameBytes = static_cast<size_t>(width) * height * 3;
  ASSERT_GE(tail.size(), frameBytes);
  // The final frame is found by counting back from the end, which works only if the data is a
  // whole number of frames.
  ASSERT_EQ(tail.size() % frameBytes, 0u);
  const uint8_t* shown = tail.data() + tail.size() - frameBytes;
  double error = 0, lit = 0, unlit = 0;
  size_t litCount = 0, unlitCount = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Maps each video pixel back to the nearest text pixel above and to the left. At 960x720 the
      // corner x 959, y 719 reads column 959 * 720 / 960 = 719 and row 719 * 400 / 720 = 399, the
      // last of each.
      const uint8_t* want =
          &text[(static_cast<size_t>(y * 400 / height) * 720 + x * 720 / width) * 3];
      const uint8_t* got = shown + (static_cast<size_t>(y) * width + x) * 3;
      for (int k = 0; k < 3; ++k) error += std::abs(want[k] - got[k]);
      const bool glyph = want[0] + want[1] + want[2] > 0;
      (glyph ? lit : unlit) += got[0] + got[1] + got[2];
      ++(glyph ? litCount : unlitCount);
    }
  }
  // Also keeps the division by litCount below from being one by zero.
  ASSERT_GT(litCount, 1000u) << "the credit lines are lit";
  EXPECT_LT(error / static_cast<double>(frameBytes), 3.0) << "mean error per component";
  // The mean error alone could stay small for a black picture, as the strokes cover little of it,
  // so the contrast is checked as well. The sums run over three components, from 0 to 765, so 80
  // is about 27 for each.
  EXPECT_GT(lit / litCount - unlit / unlitCount, 80.0) << "the glyphs' strokes stand out";
}

// --crt: in the graphics mode every second scan line of the 400 is darker than the first, in
// the video as ffmpeg reads it back (its brightness, which the encoder keeps at full size).
TEST(RecordCrtVideo, EverySecondScanLineOfTheGraphicsModeIsDarker) {
  ScratchDir dir;
  const Outcome outcome = RunProgram(dir, "--escape-at 30 --crt --video out.mp4");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  constexpr int width = 960, height = 720;
  // 2.6 s: in the animation's last frames, or the fade to white right after them.
  const std::string grey = dir / "frame.grey";
  const std::string command = "ffmpeg -v error -nostdin -y -ss 2.6 -i '" + (dir / "out.mp4") +
                              "' -frames:v 1 -f rawvideo -pix_fmt gray '" + grey + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<uint8_t> frame = ReadBytes(grey);
  ASSERT_EQ(frame.size(), static_cast<size_t>(width) * height);
  double sum[2] = {0, 0};
  int rows[2] = {0, 0};
  for (int y = 0; y < height; ++y) {
    const int scan = (2 * y + 1) * 400 / (2 * height);
    for (int x = 0; x < width; ++x) sum[scan % 2] += frame[static_cast<size_t>(y) * width + x];
    ++rows[scan % 2];
  }
  const double bright = sum[0] / rows[0], dark = sum[1] / rows[1];
  EXPECT_GT(bright, 20.0) << "a picture is shown";
  EXPECT_LT(dark, 0.8 * bright) << "the second scans are darker";
  EXPECT_GT(dark, 0.4 * bright) << "but not black";
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordVideo,
                         testing::Values(VideoCase{"out.mp4", "h264", "aac", 960, "70/1"},
                                         VideoCase{"out.mkv", "h264", "aac", 960, "70/1"},
                                         VideoCase{"out.webm", "vp9", "opus", 960, "70/1"},
                                         VideoCase{"out.ffv1.mkv", "ffv1", "flac", 960, "70/1"},
                                         VideoCase{"out.gif", "gif", "", 640, "35/1"}),
                         [](const testing::TestParamInfo<VideoCase>& info) {
                           std::string name = std::string(info.param.name).substr(4);
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace

}  // namespace kelvaro
