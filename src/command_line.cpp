#include "command_line.h"

namespace kelvaro {

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  CommandLine commandLine;
  for (const std::string& arg : args) {
    if (arg == "--help") {
      commandLine.help = true;
      break;
    }
    if (arg == "--version") {
      commandLine.version = true;
      break;
    }
    if (arg == "--terminal") commandLine.terminal = true;
  }
  return commandLine;
}

std::string HelpText(const std::string& installedDataFile) {
  return R"(Usage: kelvaro [--terminal] [--help | --version]
The intro of the Brannoch BBS: an FM tune, a picture in 320x200 with 256 colours, the board's
logo turning and drifting through a pulsing zoom, and the credits sliding into the terminal.
Every other argument is ignored, as the original ignored its own.

Options:
  --terminal   draw the picture in the terminal even where a window could open
  --help       this text
  --version    the version

With no display (over ssh, on the console) the picture is drawn in the terminal all the same:
sixels, kitty or iTerm2 images, or coloured half blocks, whatever the terminal understands.

Keys:
  Escape              ends the animation; the closing fades and the credits follow
  Alt+Enter, F11      fullscreen on and off
  F12, PrintScreen    the screen as shown, saved as kelvaro-NNNN.png (the next free number)
                      in $XDG_PICTURES_DIR, else ~/Pictures, else the current directory
  any other key       read and ignored, one per frame; Ctrl-C does not end it
Closing the window ends the intro at once.

Data file (the logo, the palette and the picture), looked for in this order:
  1. $KELVARO_DATA when it is set: that file and no other
  2. kelvaro.exe in the current directory, opened for reading and writing (a read-only one
     fails with error 5), as the original opened it
  3. the installed one, found from where this program is:
     )" + installedDataFile +
         R"(
When none exists: "Runtime error 002 at 0001:0015." and exit status 2.
kelvaro-pack(1) makes a data file of your own pictures and tune.

Environment:
  KELVARO_DATA        the data file to use instead of looking for one
  KELVARO_TERMINAL    how the terminal draws the picture: sixels, kitty, iterm, symbols, or
                      none (not at all); by default what TERM, COLORTERM and the like offer
  NO_COLOR            when set, the text screen is shown without colours
  TERM                'dumb', or standard output not a terminal: no escape sequences and no
                      picture in the terminal
  SDL_VIDEODRIVER, SDL_AUDIODRIVER
                      the display and sound drivers SDL2 uses

Exit status:
  0                   after the credits, or when the window was closed
  1                   the graphics driver could not be registered
  2                   no data file was found
  3, 4, 5             the data file could not be opened: path not found, no file handle
                      left, access denied (read-only in the current directory, not a file)
  100                 the data file ends before its block does
  152, 161, 162       a device fault while reading it
  203                 out of memory
  128+N               ended by signal N (SIGTERM, SIGHUP)

Manual: man kelvaro
)";
}

std::string VersionText(const std::string& program) {
  return program + " " KELVARO_VERSION "\n";
}

std::string UsageErrorText(const std::string& program, const std::string& problem) {
  return program + ": " + problem + "\nTry '" + program + " --help'.\n";
}

std::string UnknownOption(const std::string& option) {
  return "unknown option '" + option + "'";
}

}  // namespace kelvaro
