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

}  // namespace

}  // namespace kelvaro
