// The intro's command line: --help, --version and --terminal, every other argument ignored; and
// the built program answering them without a display.
#include "command_line.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace kelvaro {
namespace {

using testing_support::ShellQuote;

TEST(CommandLine, OnlyHelpVersionAndTerminalAreLookedAt) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    bool version;
    bool terminal = false;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"--help"}, true, false},
      {{"--version"}, false, true},
      {{"/N1", "COM2", "--version"}, false, true},  // a door's own arguments before it
      {{"--version", "--help"}, false, true},       // the first one wins
      {{"--help", "--version"}, true, false},
      {{"-h", "--helpme", "-V", "version"}, false, false},
      {{"--terminal"}, false, false, true},
      {{"/N1", "--terminal", "COM2"}, false, false, true},  // wherever it stands
      {{"--terminals", "-terminal", "terminal"}, false, false, false},
  };
  for (const Case& c : cases) {
    const CommandLine got = ReadCommandLine(c.args);
    std::string joined;
    for (const auto& arg : c.args) joined += arg + " ";
    EXPECT_EQ(got.help, c.help) << joined;
    EXPECT_EQ(got.version, c.version) << joined;
    EXPECT_EQ(got.terminal, c.terminal) << joined;
  }
}

TEST(CommandLine, TheHelpSaysWhatAUserNeeds) {
  const std::string help = HelpText("/opt/k/share/kelvaro/kelvaro.exe");
  for (const char* needed :
       {"Usage: kelvaro", "--help", "--version", "Escape", "F11", "F12", "$KELVARO_DATA",
        "kelvaro.exe in the current directory", "/opt/k/share/kelvaro/kelvaro.exe",
        "Runtime error 002 at 0001:0015.", "NO_COLOR", "Exit status", "203", "128+N", "--terminal",
        "KELVARO_TERMINAL", "sixels, kitty, iterm, symbols"}) {
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
  for (size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 96u) << "a line too long for a terminal: " << help.substr(start, 40);
  }
}

struct IntroRun {
  int status;
  std::string out;
};

IntroRun RunIntro(const std::string& args) {
  const testing_support::TempDir dir("kelvaro-cli");
  const auto outcome = testing_support::RunShell(
      "cd " + ShellQuote(dir.path().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
          ShellQuote(KELVARO_BINARY) + " " + args + " </dev/null",
      dir);
  return {outcome.status, outcome.out};
}

TEST(CommandLine, TheProgramAnswersWithoutOpeningADisplayOrTheDataFile) {
  const IntroRun help = RunIntro("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: kelvaro", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("/share/kelvaro/kelvaro.exe"), std::string::npos) << help.out;

  const IntroRun version = RunIntro("/N1 --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kelvaro " KELVARO_VERSION "\n");

  // Any other argument is ignored: the run goes on and, in an empty directory, stops at the
  // data file as it would without arguments.
  const IntroRun ignored = RunIntro("--bogus /N1");
  EXPECT_EQ(ignored.status, 2);
  EXPECT_EQ(ignored.out, "Runtime error 002 at 0001:0015.\r\n");
}

// Every installed program names itself and its version, and the tools word a command line they
// cannot read alike: the problem, where to read more, status 2 and nothing on standard output.
TEST(CommandLine, TheInstalledProgramsShareTheVersionAndTheWordingOfABadCommandLine) {
  struct Case {
    const char* program;
    const char* binary;
    const char* args;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"kelvaro", KELVARO_BINARY, "--version", 0, "kelvaro " KELVARO_VERSION "\n", ""},
      {"kelvaro-record", KELVARO_RECORD_BINARY, "--version", 0,
       "kelvaro-record " KELVARO_VERSION "\n", ""},
      {"kelvaro-pack", KELVARO_PACK_BINARY, "--version", 0, "kelvaro-pack " KELVARO_VERSION "\n",
       ""},
      {"kelvaro-record", KELVARO_RECORD_BINARY, "--bogus", 2, "",
       "kelvaro-record: unknown option '--bogus'\nTry 'kelvaro-record --help'.\n"},
      {"kelvaro-pack", KELVARO_PACK_BINARY, "--bogus", 2, "",
       "kelvaro-pack: unknown option '--bogus'\nTry 'kelvaro-pack --help'.\n"},
      {"kelvaro-pack", KELVARO_PACK_BINARY, "logo.png --bogus", 2, "",
       "kelvaro-pack: unknown option '--bogus'\nTry 'kelvaro-pack --help'.\n"},
      {"kelvaro-record", KELVARO_RECORD_BINARY, "--version=1", 2, "",
       "kelvaro-record: --version takes no value\nTry 'kelvaro-record --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    const testing_support::TempDir dir("kelvaro-cli");
    const auto outcome =
        testing_support::RunShell("cd " + ShellQuote(dir.path().string()) + " && " +
                                      ShellQuote(c.binary) + " " + c.args + " </dev/null",
                                  dir);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_TRUE(dir.Names().empty()) << "nothing is written";
  }
}

}  // namespace
}  // namespace kelvaro
