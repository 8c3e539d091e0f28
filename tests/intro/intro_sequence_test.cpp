#include <gtest/gtest.h>

#include <algorithm>

#include "support/intro_fixture.h"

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
  std::vector<std::string> events = LogWithout(vm.log, {"close", "open"});
  const std::vector<std::string> expectedStart = {
      "break off",   "clear screen", "alloc 64000",
      "alloc 64000", "mode 13h",     "music start polling=0 chaining=0"};
  ASSERT_GE(events.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 6), expectedStart);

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

TEST(IntroSequence, LoadsTheBlockIntoItsThreeParts) {
  platform::VirtualMachine vm;
  const auto file = MakeDataFile();
  vm.files["kelvaro.exe"].bytes = file;
  vm.TypeKeys({27});
  ASSERT_EQ(RunIntroOn(vm), 0);
  EXPECT_TRUE(std::equal(logoImage.begin(), logoImage.end(), file.begin() + AssetOffset));
  EXPECT_TRUE(std::all_of(targetPalette.begin(), targetPalette.end(), [](uint8_t c) {
    return c == 63;
  })) << "targetPalette is all 63 after Escape";
  EXPECT_TRUE(std::equal(backgroundFrame, backgroundFrame + FrameBytes,
                         file.begin() + AssetOffset + LogoBytes + PaletteBytes));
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

}  // namespace
