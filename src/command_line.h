// The intro's command line: --help, --version, --terminal and the player's options. Every other
// argument is ignored, as the original ignored its arguments, because a BBS door may pass its own.
// Also the version and the wording of a bad command line that the tools share with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro {

constexpr int MaxWindowScale = 16;
constexpr int MaxVolumePercent = 100;
constexpr uint32_t MaxEscapeAfterMs = 86'400'000;  // a day
// With --loop: the credits stay this long before the intro starts again.
constexpr uint32_t LoopPauseMs = 5000;
// A caller's screen, in cells, and what --baud takes.
constexpr int MinDoorColumns = 10;
constexpr int MinDoorRows = 5;
constexpr int MaxDoorCells = 1000;
constexpr int MinBaud = 300;
constexpr int MaxBaud = 100'000'000;

struct CommandLine {
  bool help = false;
  bool version = false;
  bool terminal = false;  // draw in the terminal even where a window could open
  int windowScale = 0;    // --scale: the window this many times 320x240; 0 for the default
  bool fullscreen = false;
  int volumePercent = MaxVolumePercent;
  bool mute = false;
  std::optional<uint32_t> escapeAfterMs;  // of animation, after which Escape is pressed for us
  bool loop = false;
  // --door: the intro for a BBS caller on standard input and output, or as the drop file says.
  bool door = false;
  std::string dropFile;
  bool ice = false;     // bright backgrounds by blink
  bool utf8 = false;    // the caller's terminal wants UTF-8, not code page 437
  int doorColumns = 0;  // --size; 0 for the drop file's or 80x25
  int doorRows = 0;
  uint32_t baud = 0;  // --baud; 0 for the drop file's or no cap
  bool crt = false;   // the picture with a VGA monitor's scanlines
  // What is wrong with a player option's value (or its missing value); empty when nothing is.
  std::string error;
};

// The first of --help and --version wins; the others are not looked at. The other options count
// wherever they stand, in "--name VALUE" or "--name=VALUE" form; given twice, the last one wins.
// The first option with a value it does not take stops the reading with error set.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

// installedDataFile: where this program looks for the installed data file.
std::string HelpText(const std::string& installedDataFile);
// "PROGRAM VERSION" and a line end, for the --version of every installed program.
std::string VersionText(const std::string& program = "kelvaro");

// What every installed program writes to standard error for a bad command line before it ends
// with status 2 (the intro only for a bad value of its own options: it ignores what it does not
// know): the problem, then where to read how it is used.
std::string UsageErrorText(const std::string& program, const std::string& problem);
// The problem of an option the program does not have, in the one wording they all use.
std::string UnknownOption(const std::string& option);

}  // namespace kelvaro
