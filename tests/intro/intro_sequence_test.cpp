#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "credits/credits.h"
#include "intro/graphics_mode.h"
#include "logo/logo.h"
#include "pc/graphics.h"

#include "support/intro_fixture.h"

namespace kelvaro {

namespace {

using testing_support::LogWithout;
using testing_support::MakeDataFile;
using testing_support::RunIntroOn;

// Collapses each run of identical lines into "line xN", so that fades read as one entry.
std::vector<std::string> Collapse(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (size_t i = 0; i < log.size();) {
    size_t j = i;
    while (j < log.size() && log[j] == log[i]) ++j;
    out.push_back(j - i == 1 ? log[i] : log[i] + " x" + std::to_string(j - i));
    i = j;
  }
  return out;
}

TEST(IntroSequence, NormalRunWithEscapeBeforeTheLoop) {
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes = MakeDataFile();
  vm.TypeKeys({27});
  EXPECT_EQ(RunIntroOn(vm), 0);

  // Uploads and waits alternate in a fade; "upload" lines are kept to show that order.
  const std::vector<std::string> events = LogWithout(vm.log, {"close", "open"});
  const auto collapsed = Collapse(events);
  std::vector<std::string> expected = {
      "break off", "clear screen", "alloc 64000 x2", "mode 13h", "music start polling=0 chaining=0",
      "upload"};
  // Every fade pass waits first and uploads after.
  const auto fadePasses = [&expected](int passes) {
    for (int pass = 0; pass < passes; ++pass) {
      expected.push_back("wait 30");
      expected.push_back("upload");
    }
  };
  fadePasses(64);
  for (const char* line : {"wait 500", "frame 0", "key 27", "music fade"}) expected.push_back(line);
  fadePasses(64 + 64);
  // The credits: 81n - n(n+1)/2 steps of 3 ms for each line, n = 41 and 19.
  for (const char* line : {"mode 03h", "wait 500", "music stop", "wait 3 x3809", "exit 0"})
    expected.push_back(line);
  EXPECT_EQ(collapsed, expected);
  EXPECT_EQ(vm.framesDrawn, 1);
  EXPECT_EQ(vm.text().RowText(2), "This intro was made for the Brannoch BBS.");
  EXPECT_EQ(vm.text().RowText(3), "Code by: Tovemark.");
  EXPECT_TRUE(vm.console().BreakDisabled());
  EXPECT_EQ(vm.standardOutput, "");
}

// A data file whose logo colours (1..127) never equal a background colour (128..255), so that
// the hole fill paints exactly where the logo's own pixels leave a gap.
std::vector<uint8_t> DistinctColoursFile() {
  std::vector<uint8_t> file = MakeDataFile();
  for (int i = 0; i < LogoBytes; ++i) {
    uint8_t& texel = file[LogoOffset + i];
    texel = (i / LogoSize + i % LogoSize) % 9 == 0 ? 0 : static_cast<uint8_t>(1 + texel % 127);
  }
  for (int i = 0; i < FrameBytes; ++i) file[BackgroundOffset + i] |= 0x80;
  return file;
}

// The background with the upright logo over it at (89, 29), texel (u, v) at (89 + u, 29 + v).
std::vector<uint8_t> UprightLogoOver(const Frame background, bool withHoleFill) {
  std::vector<uint8_t> picture(background, background + FrameBytes);
  for (int u = 0; u < LogoSize; ++u) {
    for (int v = 0; v < LogoSize; ++v) {
      const uint8_t texel = logoImage[u * LogoSize + v];
      if (texel == 0) continue;
      picture[(29 + v) * ScreenWidth + 89 + u] = texel;
      const bool gapBelow = v == LogoSize - 1 || logoImage[u * LogoSize + v + 1] == 0;
      if (withHoleFill && gapBelow) picture[(30 + v) * ScreenWidth + 89 + u] = texel;
    }
  }
  return picture;
}

TEST(IntroSequence, TheFadeInShowsThePictureWithTheLogoAndLeavesTheFramesAlone) {
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes = DistinctColoursFile();
  vm.TypeKeys({27});
  std::vector<uint8_t> screen, work;
  vm.onTimePassing = [&](int64_t) {
    if (!screen.empty()) return;  // the first wait of the fade-in
    screen.assign(vm.vga().ScreenMemory(), vm.vga().ScreenMemory() + FrameBytes);
    work.assign(workFrame, workFrame + FrameBytes);
  };
  ASSERT_EQ(RunIntroOn(vm), 0);
  EXPECT_EQ(screen, UprightLogoOver(backgroundFrame, false));
  EXPECT_EQ(work, std::vector<uint8_t>(FrameBytes, 0)) << "nothing is composed before the loop";
  EXPECT_TRUE(std::all_of(targetPalette.begin(), targetPalette.end(), [](uint8_t c) {
    return c == 63;
  })) << "targetPalette is all 63 after Escape";
}

// Frame 0 is composed from a fresh copy of the picture at the start values; frame 1 one step on.
TEST(IntroSequence, EachFrameIsComposedAfreshAndStepsAfterItIsShown) {
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes = DistinctColoursFile();
  vm.TypeKeysAtFrame(1, {27});
  struct Seen {
    IntroState state;
    std::vector<uint8_t> screen, work;
  };
  std::vector<Seen> seen;
  vm.onFrame = [&](int) {
    seen.push_back({introState,
                    {vm.vga().ScreenMemory(), vm.vga().ScreenMemory() + FrameBytes},
                    {workFrame, workFrame + FrameBytes}});
  };
  ASSERT_EQ(RunIntroOn(vm), 0);
  ASSERT_EQ(seen.size(), 2u);

  // The poll comes after the centre has moved and before the zoom and the angle step.
  const IntroState& first = seen[0].state;
  EXPECT_EQ(std::make_tuple(first.centerX, first.centerY, first.velocityX, first.velocityY),
            std::make_tuple(161, 101, 1, 1));
  EXPECT_EQ(std::make_tuple(first.angle, first.zoomLevel, first.zoomShrinking),
            std::make_tuple(0, 0, 0));
  EXPECT_EQ(seen[0].work, UprightLogoOver(backgroundFrame, true)) << "angle 0 around (160, 100)";
  EXPECT_EQ(seen[0].screen, seen[0].work) << "level 0 is a plain copy";

  const IntroState& second = seen[1].state;
  EXPECT_EQ(std::make_tuple(second.centerX, second.centerY), std::make_tuple(162, 102));
  EXPECT_EQ(std::make_tuple(second.angle, second.zoomLevel), std::make_tuple(2, 1));
  // Frame 1 is the logo at angle 2 around (161, 101) on a clean copy of the picture.
  std::vector<uint8_t> expected(backgroundFrame, backgroundFrame + FrameBytes);
  workFrame = expected.data();
  introState.angle = 2;
  introState.centerX = 161;
  introState.centerY = 101;
  DrawRotatedLogo();
  EXPECT_EQ(seen[1].work, expected);
  EXPECT_NE(seen[1].screen, seen[1].work) << "frame 1 goes through the zoom at level 1";
}

struct KeyCase {
  const char* what;
  std::vector<uint8_t> before;                           // typed before the loop
  std::vector<std::pair<int, std::vector<uint8_t>>> at;  // arriving at a frame
  int frames;                                            // frames drawn until Escape is read
  std::vector<uint8_t> keysRead;
};

TEST(IntroSequence, KeyPollReadsOneKeyPerFrameAndEndsOnlyOn27) {
  const KeyCase cases[] = {
      {"Escape before the loop: exactly one frame", {27}, {}, 1, {27}},
      {"another key, then Escape, before the loop", {'a', 27}, {}, 2, {'a', 27}},
      {"a cursor key is 0 then its scan code over two frames",
       {},
       {{3, {0, 0x48}}, {6, {27}}},
       7,
       {0, 0x48, 27}},
      {"Ctrl-C and Ctrl-Break arrive as 3 and are ignored", {3, 3}, {{4, {27}}}, 5, {3, 3, 27}},
      {"Escape as a pending scan code ends the loop", {}, {{2, {0, 27}}}, 4, {0, 27}},
      {"keys left queued after Escape stay unread", {27, 'x', 'y'}, {}, 1, {27}},
      {"no key for a while, then Escape at frame 99", {}, {{99, {27}}}, 100, {27}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::VirtualMachine vm;
    vm.files["kelvaro.exe"].bytes = MakeDataFile();
    vm.TypeKeys(c.before);
    for (const auto& [frame, keys] : c.at) vm.TypeKeysAtFrame(frame, keys);
    EXPECT_EQ(RunIntroOn(vm), 0);
    EXPECT_EQ(vm.framesDrawn, c.frames);
    std::vector<uint8_t> read;
    for (const auto& line : vm.log) {
      if (line.rfind("key ", 0) == 0)
        read.push_back(static_cast<uint8_t>(std::stoi(line.substr(4))));
    }
    EXPECT_EQ(read, c.keysRead);
    EXPECT_EQ(std::count(vm.log.begin(), vm.log.end(), "read with no key waiting"), 0);
  }
}

TEST(IntroSequence, AllocationFailureReportsBeforeTheModeIsEntered) {
  for (int failing : {0, 1}) {
    SCOPED_TRACE(failing == 0 ? "workFrame" : "backgroundFrame");
    platform::VirtualMachine vm;
    vm.files["kelvaro.exe"].bytes = MakeDataFile();
    vm.failAllocationAt = failing;
    EXPECT_EQ(RunIntroOn(vm), 203);
    EXPECT_EQ(vm.standardOutput, failing == 0 ? "Runtime error 203 at 0000:0052.\r\n"
                                              : "Runtime error 203 at 0000:0066.\r\n");
    EXPECT_EQ(std::count(vm.log.begin(), vm.log.end(), "mode 13h"), 0);
    EXPECT_EQ(std::count_if(vm.log.begin(), vm.log.end(),
                            [](const std::string& l) { return l.rfind("alloc", 0) == 0; }),
              failing + 1)
        << "backgroundFrame is allocated only if workFrame was";
    // The report stands on the blank screen cleared just before.
    const auto clear = std::find(vm.log.begin(), vm.log.end(), "clear screen");
    const auto report = std::find_if(vm.log.begin(), vm.log.end(), [](const std::string& l) {
      return l.rfind("stdout", 0) == 0;
    });
    EXPECT_LT(clear, report);
  }
}

// A run leaves state in every module; the reset takes each back to its start, so that the next
// run in the same process begins as a new process does.
TEST(IntroSequence, ResetProgramStateUndoesWhatARunLeaves) {
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes = MakeDataFile();
  vm.TypeKeys({27});
  ASSERT_EQ(RunIntroOn(vm), 0);
  ASSERT_EQ(graphDriver, 1);
  ASSERT_EQ(creditLine, "Code by: Tovemark. ");
  ASSERT_NE(introState.centerX, 0);

  vm.Run([] {
    ResetProgramState();
    EXPECT_EQ(graphDriver, 0);
    EXPECT_EQ(graphMode, 0);
    EXPECT_EQ(creditLine, "");
    EXPECT_EQ(workFrame, nullptr);
    EXPECT_EQ(introState.centerX, 0);
    EXPECT_EQ(targetPalette, Palette{});
    EXPECT_LT(pc::GraphicsRegisterDriver(SvgaDriverImage), 0)
        << "the graphics layer has no driver installed";
  });
}

}  // namespace

}  // namespace kelvaro
