// The built program, run as a user would, on the paths that need no display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace kelvaro {

namespace {

using testing_support::ShellQuote;

// The program looks for kelvaro.exe in its working directory, hence the cd; the && keeps it from
// running elsewhere if that fails. The exit status equals the number in the report, and the report
// must match to the byte, with its DOS line ending.
TEST(Program, InADirectoryWithoutTheDataFileReportsError2) {
  const testing_support::TempDir dir("kelvaro-empty");
  const auto outcome = testing_support::RunShell("cd " + ShellQuote(dir.path().string()) +
                                                     " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                                                     ShellQuote(KELVARO_BINARY) + " </dev/null",
                                                 dir);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "Runtime error 002 at 0001:0015.\r\n");
}

// Each failure of the data file: the DOS report alone on standard output, as ever, and one line
// on standard error that names the file and says what to try.
TEST(Program, ADataFileThatFailsIsExplainedOnStandardError) {
  struct Case {
    const char* what;
    const char* env;  // KELVARO_DATA, relative to the scratch folder; empty: unset
    // A plain function pointer, so the lambdas in the table cannot capture anything; the folder
    // reaches them as the argument.
    void (*make)(const std::filesystem::path& dir);
    int status;
    const char* out;
    std::vector<std::string> said;  // pieces of the line; "@" stands for the scratch folder
  };
  const Case cases[] = {
      {"missing",
       "",
       [](const std::filesystem::path&) {},
       2,
       "Runtime error 002 at 0001:0015.\r\n",
       {"kelvaro: no data file: @/kelvaro.exe does not exist", "KELVARO_DATA=FILE"}},
      {"named by KELVARO_DATA but missing",
       "none.exe",
       [](const std::filesystem::path&) {},
       2,
       "Runtime error 002 at 0001:0015.\r\n",
       {"kelvaro: the data file @/none.exe that KELVARO_DATA names does not exist"}},
      {"read-only",
       "",
       [](const std::filesystem::path& dir) {
         // Exactly the 146561 bytes needed, so that the missing write permission is the only thing
         // wrong with the file.
         testing_support::WriteBytes(dir / "kelvaro.exe", std::vector<uint8_t>(146561, 0));
         std::filesystem::permissions(dir / "kelvaro.exe", std::filesystem::perms::owner_read);
       },
       5,
       "Runtime error 005 at 0001:0015.\r\n",
       {"kelvaro: the data file @/kelvaro.exe is read-only", "chmod u+w kelvaro.exe",
        "KELVARO_DATA=@/kelvaro.exe"}},
      {"too short",
       "",
       [](const std::filesystem::path& dir) {
         // One byte less than needed. The file opens, and the failure comes later, while reading:
         // error 100 at another address than the open errors 2 and 5.
         testing_support::WriteBytes(dir / "kelvaro.exe", std::vector<uint8_t>(146560, 0));
       },
       100,
       "Runtime error 100 at 0001:00A0.\r\n",
       {"kelvaro: the data file @/kelvaro.exe is too short to hold the pictures: 146560 bytes, "
        "where 146561 are needed"}},
      {"a folder",
       "",
       [](const std::filesystem::path& dir) {
         // The name exists but is no file, so the expected report is 5, not the 2 of a missing
         // file.
         std::filesystem::create_directory(dir / "kelvaro.exe");
       },
       5,
       "Runtime error 005 at 0001:0015.\r\n",
       {"kelvaro: the data file @/kelvaro.exe is a folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::TempDir dir("kelvaro-failing");
    // Symbolic links are resolved because the working directory, as the system reports it, has
    // none. With an unresolved path the folder put in for "@" might not match the one in the
    // message.
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    c.make(folder);
    // Stands after env's options as a NAME=VALUE argument, so it applies to this one run. Only the
    // value is quoted; the shell joins it to the name.
    const std::string env = *c.env == 0 ? "" : "KELVARO_DATA=" + ShellQuote(folder + "/" + c.env);
    const auto outcome = testing_support::RunShell(
        "cd " + ShellQuote(folder) + " && env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " +
            ShellQuote(KELVARO_BINARY) + " </dev/null",
        dir);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    size_t lines = 0;
    // Counts the message prefix with its colon and space, so the scratch folder's name and
    // kelvaro.exe in the text are not taken for further messages.
    for (size_t at = outcome.err.find("kelvaro: "); at != std::string::npos;
         at = outcome.err.find("kelvaro: ", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, 1u) << outcome.err;
    // A copy, since the "@" is replaced in place and the table is const.
    for (std::string piece : c.said) {
      for (size_t at = piece.find('@'); at != std::string::npos; at = piece.find('@')) {
        piece.replace(at, 1, folder);
      }
      EXPECT_NE(outcome.err.find(piece), std::string::npos) << piece << "\nin: " << outcome.err;
    }
  }
}

// With standard output closed, the data file would be opened as descriptor 1 and the failure
// report written into it.
TEST(Program, WithStandardOutputClosedLeavesAShortDataFileAsItWas) {
  const testing_support::TempDir dir("kelvaro-closed-stdout");
  // One byte short, so the program fails after it has opened the file, at the moment when a stray
  // report could land in it. The contents are compared whole below, so a changed byte or a changed
  // length would show.
  const std::vector<uint8_t> shortFile(146560, 0x5A);
  testing_support::WriteBytes(dir / "kelvaro.exe", shortFile);
  // The >&- closes standard output for the program alone. The echo after it still has the shell's
  // own and prints the program's exit status, which the shell's status would no longer show.
  const auto outcome = testing_support::RunShell(
      "cd " + ShellQuote(dir.path().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
          ShellQuote(KELVARO_BINARY) + " </dev/null >&-; echo $?",
      dir);
  // Nothing but the echoed status: the program's own report has nowhere to go.
  EXPECT_EQ(outcome.out, "100\n");
  EXPECT_EQ(testing_support::ReadBytes(dir / "kelvaro.exe"), shortFile);
}

}  // namespace

}  // namespace kelvaro
