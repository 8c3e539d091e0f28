// The intro's command line: --help, --version, --terminal and the player's options, every other
// argument ignored; and the built program answering them without a display.
#include "command_line.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace kelvaro {
namespace {

using testing_support::ShellQuote;

// Used only to name the failing case in a message; each argument is followed by a space, and an
// empty command line gives an empty string.
std::string Joined(const std::vector<std::string>& args) {
  std::string joined;
  for (const auto& arg : args) joined += arg + " ";
  return joined;
}

TEST(CommandLine, HelpVersionAndTerminalAreLookedAtAndUnknownArgumentsIgnored) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    bool version;
    bool terminal = false;
  };
  // Reading stops at the first --help or --version, so no case expects both. Names have to match
  // in full: a longer word, a single dash or a short form such as -h counts as unknown and sets
  // nothing.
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
    const std::string joined = Joined(c.args);
    EXPECT_EQ(got.help, c.help) << joined;
    EXPECT_EQ(got.version, c.version) << joined;
    EXPECT_EQ(got.terminal, c.terminal) << joined;
  }
}

TEST(CommandLine, PlayerOptionsTakeTheirValuesWhereverTheyStand) {
  struct Case {
    std::vector<std::string> args;
    // These defaults are what a command line without the option must give, and the empty first
    // case checks them all. A scale of 0 cannot be confused with a given one, as --scale takes 1
    // to 16 only.
    int scale = 0;
    bool fullscreen = false;
    int volume = 100;
    bool mute = false;
    // Unset and zero are different answers: --escape-after 0 yields 0 milliseconds, while leaving
    // the option out yields no value.
    std::optional<uint32_t> escapeAfterMs = std::nullopt;
    bool loop = false;
    bool crt = false;
  };
  // A value may follow as the next argument or after an equals sign. Seconds become whole
  // milliseconds, with the decimals counted by place: 2.5 gives 2500, 0.04 gives 40 and 0.001
  // gives 1. The largest, 86400, gives 86,400,000, well inside 32 bits. A switch given a value,
  // such as --mute=1, is treated like an unknown argument and neither mutes nor reports an error.
  const Case cases[] = {
      {{}},
      {{"--scale", "3"}, 3},
      {{"--scale=1"}, 1},
      {{"/N1", "--scale", "16", "COM2"}, 16},
      {{"--scale", "2", "--scale", "4"}, 4},  // the last one wins
      {{"--fullscreen"}, 0, true},
      {{"--volume", "0"}, 0, false, 0},
      {{"--volume=100", "--mute"}, 0, false, 100, true},
      {{"--escape-after", "10"}, 0, false, 100, false, 10'000},
      {{"--escape-after=2.5"}, 0, false, 100, false, 2'500},
      {{"--escape-after", "0.04"}, 0, false, 100, false, 40},
      {{"--escape-after", "0.001"}, 0, false, 100, false, 1},
      {{"--escape-after", "0"}, 0, false, 100, false, 0},
      {{"--escape-after", "86400"}, 0, false, 100, false, 86'400'000},
      {{"--loop", "--crt"}, 0, false, 100, false, std::nullopt, true, true},
      {{"--loops", "-crt", "crt", "--mute=1", "--scale3"}},  // not ours: ignored
  };
  for (const Case& c : cases) {
    const CommandLine got = ReadCommandLine(c.args);
    const std::string joined = Joined(c.args);
    // Checked in every case, including the one made of unknown arguments, because ignoring an
    // argument also means not complaining about it.
    EXPECT_EQ(got.error, "") << joined;
    EXPECT_EQ(got.windowScale, c.scale) << joined;
    EXPECT_EQ(got.fullscreen, c.fullscreen) << joined;
    EXPECT_EQ(got.volumePercent, c.volume) << joined;
    EXPECT_EQ(got.mute, c.mute) << joined;
    EXPECT_EQ(got.escapeAfterMs, c.escapeAfterMs) << joined;
    EXPECT_EQ(got.loop, c.loop) << joined;
    EXPECT_EQ(got.crt, c.crt) << joined;
  }
}

TEST(CommandLine, TheDoorsOptions) {
  struct Case {
    std::vector<std::string> args;
    bool door;
    // Stays empty both when --door is left without a file and when it is not given at all; door
    // tells the two apart.
    std::string dropFile = "";
    bool ice = false;
    bool utf8 = false;
    int columns = 0;
    int rows = 0;
    uint32_t baud = 0;
  };
  // The value of --door is optional, so the argument after it is taken as the drop file only if it
  // does not look like an option. In the fifth case --size therefore keeps its meaning and its own
  // value, 132x50. The last case shows that --baud is read without --door and does not switch the
  // door on.
  const Case cases[] = {
      {{"--door"}, true},
      {{"--door", "/bbs/node1/DOOR32.SYS"}, true, "/bbs/node1/DOOR32.SYS"},
      {{"--door=door32.sys"}, true, "door32.sys"},
      {{"--door", "--ice"}, true, "", true},  // an option after it is not a drop file
      {{"--utf8", "--door", "--size", "132x50"}, true, "", false, true, 132, 50},
      {{"--door", "--size=80x24", "--baud", "2400"}, true, "", false, false, 80, 24, 2400},
      {{"--baud=115200"}, false, "", false, false, 0, 0, 115200},
  };
  for (const Case& c : cases) {
    const CommandLine got = ReadCommandLine(c.args);
    const std::string joined = Joined(c.args);
    EXPECT_EQ(got.error, "") << joined;
    EXPECT_EQ(got.door, c.door) << joined;
    EXPECT_EQ(got.dropFile, c.dropFile) << joined;
    EXPECT_EQ(got.ice, c.ice) << joined;
    EXPECT_EQ(got.utf8, c.utf8) << joined;
    EXPECT_EQ(got.doorColumns, c.columns) << joined;
    EXPECT_EQ(got.doorRows, c.rows) << joined;
    EXPECT_EQ(got.baud, c.baud) << joined;
  }
}

TEST(CommandLine, APlayerOptionsValueItDoesNotTakeIsAnError) {
  // The whole message is compared, with the refused value quoted as it was typed. A missing value
  // and an empty one differ: --scale at the end needs a value, while --scale= has one that is not
  // a number. Unlike --door, these options take the next argument even if it starts with a dash,
  // so -1 is reported as a bad volume. Whole numbers are digits only, with no sign or suffix, and
  // the twenty nines, too large for 64 bits, must be refused and not wrap round into the range.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--scale"}, "--scale needs a value"},
      {{"--scale", "0"}, "--scale wants a whole number from 1 to 16, not '0'"},
      {{"--scale", "17"}, "--scale wants a whole number from 1 to 16, not '17'"},
      {{"--scale=2x"}, "--scale wants a whole number from 1 to 16, not '2x'"},
      {{"--scale="}, "--scale wants a whole number from 1 to 16, not ''"},
      {{"--scale", "+2"}, "--scale wants a whole number from 1 to 16, not '+2'"},
      {{"--volume", "101"}, "--volume wants a whole number from 0 to 100, not '101'"},
      {{"--volume", "-1"}, "--volume wants a whole number from 0 to 100, not '-1'"},
      {{"--volume", "50%"}, "--volume wants a whole number from 0 to 100, not '50%'"},
      {{"--escape-after"}, "--escape-after needs a value"},
      {{"--escape-after", "-1"},
       "--escape-after wants seconds from 0 to 86400 with at most three decimals, not '-1'"},
      {{"--escape-after", "1.2345"},
       "--escape-after wants seconds from 0 to 86400 with at most three decimals, not '1.2345'"},
      {{"--escape-after", "1."},
       "--escape-after wants seconds from 0 to 86400 with at most three decimals, not '1.'"},
      {{"--escape-after", ".5"},
       "--escape-after wants seconds from 0 to 86400 with at most three decimals, not '.5'"},
      {{"--escape-after", "86400.001"},
       "--escape-after wants seconds from 0 to 86400 with at most three decimals, not "
       "'86400.001'"},
      {{"--escape-after", "99999999999999999999"},
       "--escape-after wants seconds from 0 to 86400 with at most three decimals, not "
       "'99999999999999999999'"},
      {{"--escape-after", "1e3"},
       "--escape-after wants seconds from 0 to 86400 with at most three decimals, not '1e3'"},
      {{"--scale", "x", "--help"}, "--scale wants a whole number from 1 to 16, not 'x'"},
      {{"--size", "80"}, "--size wants COLUMNSxROWS, from 10x5 to 1000x1000, not '80'"},
      {{"--size", "9x25"}, "--size wants COLUMNSxROWS, from 10x5 to 1000x1000, not '9x25'"},
      {{"--size", "80x1001"}, "--size wants COLUMNSxROWS, from 10x5 to 1000x1000, not '80x1001'"},
      {{"--size=80X25"}, "--size wants COLUMNSxROWS, from 10x5 to 1000x1000, not '80X25'"},
      {{"--baud", "299"}, "--baud wants a whole number from 300 to 100000000, not '299'"},
      {{"--baud"}, "--baud needs a value"},
  };
  for (const auto& c : cases) {
    const CommandLine got = ReadCommandLine(c.args);
    EXPECT_EQ(got.error, c.error) << Joined(c.args);
    // No case may ask for help, not even the one with --help after a bad scale: the first error
    // ends the reading.
    EXPECT_FALSE(got.help) << Joined(c.args);
  }
  // The same arguments the other way round: --help comes first, so the bad scale after it is never
  // reached and leaves no error.
  EXPECT_TRUE(ReadCommandLine({"--help", "--scale", "x"}).help) << "read no further";
  EXPECT_EQ(ReadCommandLine({"--help", "--scale", "x"}).error, "");
}

TEST(CommandLine, TheHelpSaysWhatAUserNeeds) {
  // The path passed in has to turn up in the text as given, which is why it is also among the
  // needed strings below.
  const std::string help = HelpText("/opt/k/share/kelvaro/kelvaro.exe");
  // Plain, case-sensitive searches, so rewording the help can break them. The M key is looked for
  // with two spaces on either side, since a lone capital M would be found inside other words.
  for (const char* needed : {"Usage: kelvaro",
                             "--help",
                             "--version",
                             "Escape",
                             "F11",
                             "F12",
                             "$KELVARO_DATA",
                             "kelvaro.exe in the current directory",
                             "/opt/k/share/kelvaro/kelvaro.exe",
                             "Runtime error 002 at 0001:0015.",
                             "NO_COLOR",
                             "Exit status",
                             "203",
                             "128+N",
                             "--terminal",
                             "KELVARO_TERMINAL",
                             "sixels, kitty, iterm, symbols",
                             "--scale N",
                             "--fullscreen",
                             "--volume N",
                             "--mute",
                             "--escape-after S",
                             "--loop",
                             "5 seconds after the credits",
                             "--crt",
                             "--door [DOOR32.SYS]",
                             "KELVARO_TERMINAL=ansi",
                             "--size CxR",
                             "--baud N",
                             "--ice",
                             "--utf8",
                             "  M  ",
                             "+ and -"}) {
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
  // Walks the text line by line, start being the first character of a line and end its newline.
  // The newline is not counted, so a line of exactly 96 bytes still passes.
  for (size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 96u) << "a line too long for a terminal: " << help.substr(start, 40);
  }
}

struct IntroRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the built program in a new, empty directory, so no data file can be picked up from the
// current one. The X11 and Wayland variables are removed so that it finds no display, and standard
// input is /dev/null so that it cannot wait for a key. The paths are quoted for the shell but args
// is not, so "/N1 --version" arrives as two arguments.
IntroRun RunIntro(const std::string& args) {
  const testing_support::TempDir dir("kelvaro-cli");
  const auto outcome = testing_support::RunShell(
      "cd " + ShellQuote(dir.path().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
          ShellQuote(KELVARO_BINARY) + " " + args + " </dev/null",
      dir);
  return {outcome.status, outcome.out, outcome.err};
}

TEST(CommandLine, TheProgramAnswersWithoutOpeningADisplayOrTheDataFile) {
  const IntroRun help = RunIntro("--help");
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: kelvaro", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("/share/kelvaro/kelvaro.exe"), std::string::npos) << help.out;

  const IntroRun version = RunIntro("/N1 --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kelvaro " KELVARO_VERSION "\n");

  // Any other argument is ignored: the run goes on and, in an empty directory, stops at the
  // data file as it would without arguments.
  const IntroRun ignored = RunIntro("--bogus /N1");
  // Status 2 is also what a bad option gives, so the output has to tell the two apart: here the
  // runtime error goes to standard output with a DOS line end, while the bad volume below leaves
  // standard output empty and writes to standard error.
  EXPECT_EQ(ignored.status, 2);
  EXPECT_EQ(ignored.out, "Runtime error 002 at 0001:0015.\r\n");

  // A player option's bad value stops it before the data file is looked for.
  const IntroRun bad = RunIntro("--volume loud");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "kelvaro: --volume wants a whole number from 0 to 100, not 'loud'\n"
            "Try 'kelvaro --help'.\n");
}

// Every installed program names itself and its version, and the tools word a command line they
// cannot read alike: the problem, where to read more, status 2 and nothing on standard output.
TEST(CommandLine, TheInstalledProgramsShareTheVersionAndTheWordingOfABadCommandLine) {
  struct Case {
    // The name expected in the output, and the one shown when a case fails; the path that is
    // really run is in binary.
    const char* program;
    const char* binary;
    const char* args;
    int status;
    std::string out;
    std::string err;
  };
  // The player has no --bogus case here because it ignores unknown arguments, where the two tools
  // refuse them. The logo.png case shows that an option is still checked after a file name, and
  // --version=1 that a known option with an unwanted value gets a message of its own.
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
    // A new directory for each case, so the check for leftover files at the end speaks for this
    // run alone.
    const testing_support::TempDir dir("kelvaro-cli");
    const auto outcome =
        testing_support::RunShell("cd " + ShellQuote(dir.path().string()) + " && " +
                                      ShellQuote(c.binary) + " " + c.args + " </dev/null",
                                  dir);
    // Status, standard output and standard error are compared in full, so a stray line on either
    // stream fails the case as well.
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_TRUE(dir.Names().empty()) << "nothing is written";
  }
}

}  // namespace
}  // namespace kelvaro
