// The intro's command line: --help, --version and --terminal. Every other argument is ignored,
// as the original ignored its arguments, because a BBS door may pass its own.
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
std::string VersionText();

}  // namespace kelvaro
