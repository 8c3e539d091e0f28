// Videos for sharing: --fps drops the 70 fps timeline's frames evenly, --hold keeps the final
// screen, and the lossless format gives back every frame the recorder made, pixel for pixel.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "credits/credits_trailer.h"
#include "options.h"
#include "record_fixture.h"
#include "support/png_rgb.h"

namespace kelvaro {
namespace {

using record_testing::ScratchDir;
using testing_support::ReadPngRgb;
using Outcome = testing_support::ProgramOutcome;

constexpr int Width = 960, Height = 720;
constexpr size_t FrameBytes = static_cast<size_t>(Width) * Height * 3;

// A data file whose credits are one letter, so that a run ends a few seconds after Escape.
void ShortCredits(const ScratchDir& dir) {
  std::vector<uint8_t> file = dir.DataFile();
  const std::vector<uint8_t> trailer = EncodeCreditsTrailer({{{"K", 14}, {"", 2}}});
  file.insert(file.end(), trailer.begin(), trailer.end());
  testing_support::WriteBytes(dir / "kelvaro.exe", file);
}

Outcome RunRecorder(const ScratchDir& dir, const std::string& args) {
  return testing_support::RunShell("cd " + testing_support::ShellQuote(dir.Path().string()) +
                                       " && " + testing_support::ShellQuote(KELVARO_RECORD_BINARY) +
                                       " " + args,
                                   dir);
}

std::string Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer{};
  for (size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    out.append(buffer.data(), got);
  }
  pclose(pipe);
  return out;
}

// ffprobe's value of key for the stream of that type ("v" or "a"), frames counted.
double Probe(const std::string& path, const char* stream, const std::string& key) {
  const std::string value = Output("ffprobe -v error -count_frames -select_streams " +
                                   std::string(stream) + " -show_entries stream=" + key +
                                   " -of default=noprint_wrappers=1:nokey=1 '" + path + "'");
  if (key == "r_frame_rate") {
    const size_t slash = value.find('/');
    return slash == std::string::npos ? -1
                                      : std::atof(value.c_str()) / std::atof(&value[slash + 1]);
  }
  return value.empty() ? -1 : std::atof(value.c_str());
}

// The length of the file's sound, every sample decoded.
double SoundSeconds(const std::string& path) {
  const std::string samples =
      Output("ffmpeg -v error -nostdin -i '" + path + "' -map 0:a -f s16le -ac 1 -ar 44100 -");
  return static_cast<double>(samples.size()) / 2 / 44100;
}

// The number after "timeline " in the summary.
double Timeline(const Outcome& outcome) {
  const size_t at = outcome.err.rfind("timeline ");
  return at == std::string::npos ? -1 : std::atof(outcome.err.c_str() + at + 9);
}

int PngCount(const ScratchDir& dir) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "png")) {
    ++count;
  }
  return count;
}

// Timeline frame n as the video shows it: the PNG, either mode, each pixel the one under its
// top-left corner of the 4:3 frame.
std::vector<uint8_t> ExpectedFrame(const ScratchDir& dir, int n) {
  char name[40];
  std::snprintf(name, sizeof name, "png/frame-%06d.png", n);
  int width = 0, height = 0;
  const std::vector<uint8_t> png = ReadPngRgb(dir / name, &width, &height);
  std::vector<uint8_t> frame(FrameBytes);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      const size_t from =
          (static_cast<size_t>(y * height / Height) * width + x * width / Width) * 3;
      for (int k = 0; k < 3; ++k)
        frame[(static_cast<size_t>(y) * Width + x) * 3 + k] = png[from + k];
    }
  }
  return frame;
}

// Calls each(k, frame) for every frame of the video, decoded to RGB.
template <typename Each>
int ForEachFrame(const std::string& path, Each each) {
  FILE* pipe = popen(
      ("ffmpeg -v error -nostdin -i '" + path + "' -f rawvideo -pix_fmt rgb24 -").c_str(), "r");
  std::vector<uint8_t> frame(FrameBytes);
  int k = 0;
  while (fread(frame.data(), 1, frame.size(), pipe) == frame.size()) each(k++, frame);
  pclose(pipe);
  return k;
}

// Frame k of a video at N frames a second is timeline frame k * 70 / N, and the video lasts as
// the timeline does, its sound too.
TEST(RecordShare, FpsDropsTimelineFramesEvenlyAndKeepsTheLength) {
  const struct {
    const char* name;
    int rate;
    bool exact;  // lossless: every frame compared with the recorder's PNG
  } cases[] = {
      {"out.mp4", 60, false},
      {"out.ffv1.mkv", 50, true},
      {"out.ffv1.mkv", 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.rate));
    ScratchDir dir;
    ShortCredits(dir);
    const Outcome outcome = RunRecorder(dir, "--escape-at pre --hold 0.5 --png png --fps " +
                                                 std::to_string(c.rate) + " --video " + c.name);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string video = dir / c.name;
    const int timelineFrames = PngCount(dir);
    const double seconds = Timeline(outcome);
    ASSERT_NEAR(seconds * 70, timelineFrames, 1.0) << outcome.err;
    EXPECT_DOUBLE_EQ(Probe(video, "v", "r_frame_rate"), c.rate);
    const int frames = static_cast<int>(Probe(video, "v", "nb_read_frames"));
    EXPECT_EQ(frames, (timelineFrames * c.rate + 69) / 70) << "frames dropped, none added";
    EXPECT_LE(std::abs(frames / static_cast<double>(c.rate) - timelineFrames / 70.0), 1.0 / c.rate)
        << "the length within one frame";
    EXPECT_NEAR(SoundSeconds(video), seconds, 0.05) << "the sound as ever";
    if (!c.exact) continue;
    int wrong = 0;
    const int decoded = ForEachFrame(video, [&](int k, const std::vector<uint8_t>& frame) {
      wrong += frame != ExpectedFrame(dir, k * 70 / c.rate);
    });
    EXPECT_EQ(decoded, frames);
    EXPECT_EQ(wrong, 0) << "frames that are not their timeline frame, pixel for pixel";
  }
}

// The final screen stays: 2 s by default in a video, as long as asked, and not at all with 0.
TEST(RecordShare, HoldKeepsTheFinalScreenAfterTheLastLetter) {
  ScratchDir plain;
  ShortCredits(plain);
  const double run = Timeline(RunRecorder(plain, "--escape-at pre --text t.txt"));
  ASSERT_GT(run, 5.0);
  const struct {
    const char* options;
    double hold;
  } cases[] = {
      {"--video out.mp4", 2.0},
      {"--hold 0 --video out.mp4", 0.0},
      {"--hold 1.25 --video out.mp4", 1.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    ScratchDir dir;
    ShortCredits(dir);
    const Outcome outcome = RunRecorder(dir, std::string("--escape-at pre ") + c.options);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NEAR(Timeline(outcome), run + c.hold, 0.001) << outcome.err;
    EXPECT_NEAR(Probe(dir / "out.mp4", "v", "nb_read_frames"), (run + c.hold) * 70, 1.0);
  }

  // The held frames are the credits' screen, every one of them.
  ScratchDir dir;
  ShortCredits(dir);
  const Outcome outcome =
      RunRecorder(dir, "--escape-at pre --hold 1 --png png --video out.ffv1.mkv");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const int frames = PngCount(dir);
  const std::vector<uint8_t> credits = ExpectedFrame(dir, frames - 1);
  int heldFrames = 0, lit = 0;
  for (size_t i = 0; i < credits.size(); ++i) lit += credits[i] != 0;
  EXPECT_GT(lit, 100) << "the last letter stands on the final screen";
  ForEachFrame(dir / "out.ffv1.mkv", [&](int k, const std::vector<uint8_t>& frame) {
    if (k >= frames - 70) heldFrames += frame == credits;
  });
  EXPECT_EQ(heldFrames, 70) << "the last second is the final screen";
}

TEST(RecordShare, BadRatesAndHoldsAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* message;  // empty: taken
  } cases[] = {
      {{"--fps", "60", "--video", "a.mp4"}, ""},
      {{"--fps", "1", "--video", "a.mp4"}, ""},
      {{"--fps", "71", "--video", "a.mp4"}, "--fps wants a whole number of frames a second from 1"},
      {{"--fps", "0", "--video", "a.mp4"}, "--fps wants"},
      {{"--fps", "59.94", "--video", "a.mp4"}, "--fps wants"},
      {{"--fps", "30"}, "--fps needs --video"},
      {{"--hold", "0.125"}, ""},
      {{"--hold", "3600", "--video", "a.mp4"}, ""},
      {{"--hold", "3600.001"}, "--hold wants seconds from 0 to 3600"},
      {{"--hold", "0.0001"}, "--hold wants seconds"},
      {{"--hold", "-1"}, "--hold wants seconds"},
      {{"--hold", "2s"}, "--hold wants seconds"},
      {{"--hold", "."}, "--hold wants seconds"},
  };
  for (const auto& c : cases) {
    const record::ParsedOptions parsed = record::ParseOptions(c.args);
    std::string joined;
    for (const auto& arg : c.args) joined += arg + " ";
    EXPECT_EQ(parsed.options.has_value(), *c.message == '\0') << joined << parsed.error;
    EXPECT_EQ(parsed.error.rfind(c.message, 0), 0u) << joined << parsed.error;
  }
  EXPECT_EQ(record::HoldMs(*record::ParseOptions({"--video", "a.mp4"}).options),
            record::DefaultVideoHoldMs);
  EXPECT_EQ(record::HoldMs(*record::ParseOptions({"--wav", "a.wav"}).options), 0u);
  EXPECT_EQ(record::HoldMs(*record::ParseOptions({"--hold", "0.125"}).options), 125u);

  // A GIF frame lasts two hundredths of a second at the least.
  ScratchDir dir;
  const Outcome gif = RunRecorder(dir, "--fps 60 --video out.gif");
  EXPECT_EQ(gif.status, 2);
  EXPECT_NE(gif.err.find("--fps: a GIF shows at most 50 frames a second, not 60"),
            std::string::npos)
      << gif.err;
}

}  // namespace
}  // namespace kelvaro
