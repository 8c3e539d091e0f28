// The intro's command line: --help, --version and --terminal. Every other argument is ignored,
// as the original ignored its arguments, because a BBS door may pass its own. Also the version
// and the wording of a bad command line that the tools share with it.
#pragma once

#include <string>
#include <vector>

namespace kelvaro {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool terminal = false;  // draw in the terminal even where a window could open
};

// The first of --help and --version wins; the others are not looked at. --terminal counts
// wherever it stands.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

// installedDataFile: where this program looks for the installed data file.
std::string HelpText(const std::string& installedDataFile);
// "PROGRAM VERSION" and a line end, for the --version of every installed program.
std::string VersionText(const std::string& program = "kelvaro");

// What every installed program but the intro itself (which ignores what it does not know)
// writes to standard error for a bad command line before it ends with status 2: the problem,
// then where to read how it is used.
std::string UsageErrorText(const std::string& program, const std::string& problem);
// The problem of an option the program does not have, in the one wording they all use.
std::string UnknownOption(const std::string& option);

}  // namespace kelvaro
