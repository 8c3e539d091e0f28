// The built program, run as a user would, on the paths that need no display.
#include <gtest/gtest.h>

#include "support/scratch.h"

namespace kelvaro {

namespace {

using testing_support::ShellQuote;

TEST(Program, InADirectoryWithoutTheDataFileReportsError2) {
  const testing_support::TempDir dir("kelvaro-empty");
  const auto outcome = testing_support::RunShell("cd " + ShellQuote(dir.path().string()) +
                                                     " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                                     ShellQuote(KELVARO_BINARY) + " </dev/null",
                                                 dir);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "Runtime error 002 at 0001:0015.\r\n");
}

// With standard output closed, the data file would be opened as descriptor 1 and the failure
// report written into it.
TEST(Program, WithStandardOutputClosedLeavesAShortDataFileAsItWas) {
  const testing_support::TempDir dir("kelvaro-closed-stdout");
  const std::vector<uint8_t> shortFile(146560, 0x5A);
  testing_support::WriteBytes(dir / "kelvaro.exe", shortFile);
  const auto outcome = testing_support::RunShell(
      "cd " + ShellQuote(dir.path().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
          ShellQuote(KELVARO_BINARY) + " </dev/null >&-; echo $?",
      dir);
  EXPECT_EQ(outcome.out, "100\n");
  EXPECT_EQ(testing_support::ReadBytes(dir / "kelvaro.exe"), shortFile);
}

}  // namespace

}  // namespace kelvaro
