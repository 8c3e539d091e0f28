// kelvaro-record run as a user or a script runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "record_fixture.h"

namespace kelvaro {

namespace {

using record_testing::ReadBytes;
using record_testing::ScratchDir;

using Outcome = testing_support::ProgramOutcome;

// Runs the program in dir with args (already shell-quoted) and an optional environment prefix.
Outcome RunProgram(const ScratchDir& dir, const std::string& args, const std::string& env = "") {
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

TEST(RecordProgram, HelpListsTheOptions) {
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
}

TEST(RecordProgram, SummarisesANormalRunOnOneLine) {
  ScratchDir dir;
  const Outcome outcome = RunProgram(dir, "--escape-at 40");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("kelvaro-record: 41 frames drawn, timeline ", 0), 0u) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

// ffprobe's "key=value" lines for the streams of a file.
std::string Probe(const std::string& path) {
  const std::string command =
      "ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,r_frame_rate,"
      "sample_rate,duration -of default=noprint_wrappers=1 '" +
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
  size_t at = text.find(key + "=", from);
  if (at == std::string::npos) at = text.find(key + " ", from);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size() + 1);
}

TEST(RecordProgram, VideoIsH264AtFourToThreeWithAacOfTheTimelinesLength) {
  ScratchDir dir;
  const Outcome outcome = RunProgram(dir, "--escape-at 30 --video out.mp4");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string probe = Probe(dir / "out.mp4");
  const size_t video = probe.find("codec_type=video");
  const size_t audio = probe.find("codec_type=audio");
  ASSERT_NE(video, std::string::npos) << probe;
  ASSERT_NE(audio, std::string::npos) << probe;
  EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
  EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
  EXPECT_EQ(Field(probe, "width") * 3, Field(probe, "height") * 4) << probe;
  EXPECT_NE(probe.find("r_frame_rate=70/1"), std::string::npos) << probe;
  const double timeline = Field(outcome.err, "timeline");
  ASSERT_GT(timeline, 30.0 / 70) << outcome.err;
  EXPECT_NEAR(Field(probe, "duration", video), timeline, 1.0 / 70) << probe;
  EXPECT_NEAR(Field(probe, "duration", audio), timeline, 0.03) << probe;
}

}  // namespace

}  // namespace kelvaro
