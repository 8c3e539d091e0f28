/*
 * Turns the program's arguments into a CommandLine and builds the help, version and usage error
 * texts. ReadCommandLine goes through the arguments from left to right, gives option values to
 * WholeNumber or Milliseconds, and stops at the first help or version request or the first value
 * it refuses. The two parsers report failure as an empty optional, which ReadCommandLine turns
 * into a message in the error field; it prints nothing itself. The help text quotes the scale and
 * volume limits from the same constants the checks use, so the two cannot drift apart.
 */
#include "command_line.h"

#include <charconv>
#include <string_view>

namespace kelvaro {

namespace {

// Reads the whole text as a decimal number between low and high, both included. A minus sign is
// read, so a negative number is refused by the range and not by the syntax.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The empty test must stand before text[0]. The error test catches numbers too big for an int,
  // where value keeps its initial 0, which a range starting at 0 would accept. Comparing stop with
  // end refuses trailing characters, as in "12x".
  if (text.empty() || text[0] == '+' || error != std::errc() || stop != end || value < low ||
      value > high) {
    return std::nullopt;
  }
  return value;
}

// Seconds with up to three decimals ("12", "2.5", "0.040"), in milliseconds.
std::optional<uint32_t> Milliseconds(std::string_view text, uint32_t highMs) {
  // Without a point, find gives npos and substr takes the whole text.
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
  // Digits are needed on both sides of a point, so ".5" and "2." are refused, as is a fourth
  // decimal, which milliseconds could not hold.
  if (whole.empty() || fraction.empty() || fraction.size() > 3) return std::nullopt;
  uint64_t ms = 0;
  for (const char c : whole) {
    // At this stage ms still counts whole seconds. Testing it before each multiplication keeps it
    // at no more than ten times highMs plus 9, so a digit string of any length cannot overflow the
    // 64 bits, nor can the step to milliseconds after the loop.
    if (c < '0' || c > '9' || ms > highMs) return std::nullopt;
    ms = ms * 10 + static_cast<uint64_t>(c - '0');
  }
  ms *= 1000;
  // The first decimal is worth 100 ms, the second 10 and the third 1: "2.5" gives 2000 + 5 * 100 =
  // 2500, and "0.040" gives 0 + 4 * 10 + 0 = 40.
  uint64_t scale = 100;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    ms += static_cast<uint64_t>(c - '0') * scale;
    scale /= 10;
  }
  // The exact limit can be tested only now, with the fraction added; the test in the loop is
  // coarser.
  if (ms > highMs) return std::nullopt;
  return static_cast<uint32_t>(ms);
}

}  // namespace

// Unknown arguments are passed over without an error, and a repeated option with a value keeps its
// last one. When error is set, the fields filled by earlier arguments stay as they are, so a
// caller has to look at error before relying on the rest.
CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  CommandLine commandLine;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") {
      commandLine.help = true;
      // Nothing after this is read, so a wrong value later on the line goes unreported, while one
      // earlier has already ended the loop with its error.
      break;
    }
    if (arg == "--version") {
      commandLine.version = true;
      break;
    }
    // Flags must match the whole argument: "--mute=1" sets nothing and is passed over below.
    if (arg == "--terminal") commandLine.terminal = true;
    if (arg == "--fullscreen") commandLine.fullscreen = true;
    if (arg == "--mute") commandLine.mute = true;
    if (arg == "--loop") commandLine.loop = true;
    if (arg == "--crt") commandLine.crt = true;
    if (arg == "--ice") commandLine.ice = true;
    if (arg == "--utf8") commandLine.utf8 = true;

    // The part before '=', or the whole argument when there is none. It is a view into args[i],
    // which nothing here changes, so it stays valid when i moves on to a value.
    const std::string_view name = std::string_view(arg).substr(0, arg.find('='));
    if (name == "--door") {
      // The drop file is optional: the next argument, unless it is an option.
      commandLine.door = true;
      // A shorter name means there was an '='. This form also takes a file name that begins with
      // '-', which the separate form leaves to be read as an option.
      if (name.size() < arg.size()) {
        commandLine.dropFile = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
        commandLine.dropFile = args[++i];
      }
      continue;
    }
    // Only options that need a value get past this point. A new one has to be named here and given
    // its own branch below, since the last branch reads whatever is left as --escape-after.
    if (name != "--scale" && name != "--volume" && name != "--escape-after" && name != "--size" &&
        name != "--baud") {
      continue;
    }
    std::string value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: in "--volume --mute" the value is
      // "--mute", which is then refused, and muting is never set.
      value = args[++i];
    } else {
      commandLine.error = std::string(name) + " needs a value";
      break;
    }
    if (name == "--scale") {
      const auto scale = WholeNumber(value, 1, MaxWindowScale);
      if (!scale) {
        commandLine.error = "--scale wants a whole number from 1 to " +
                            std::to_string(MaxWindowScale) + ", not '" + value + "'";
        break;
      }
      commandLine.windowScale = *scale;
    } else if (name == "--volume") {
      const auto volume = WholeNumber(value, 0, MaxVolumePercent);
      if (!volume) {
        commandLine.error = "--volume wants a whole number from 0 to " +
                            std::to_string(MaxVolumePercent) + ", not '" + value + "'";
        break;
      }
      commandLine.volumePercent = *volume;
    } else if (name == "--size") {
      // "80x25" splits into "80" and "25". Without an 'x' the rows stay empty and the value is
      // refused; a second 'x' ends up in the rows' text, where WholeNumber refuses it.
      const size_t x = value.find('x');
      const auto columns =
          WholeNumber(std::string_view(value).substr(0, x), MinDoorColumns, MaxDoorCells);
      const auto rows = x == std::string::npos ? std::nullopt
                                               : WholeNumber(std::string_view(value).substr(x + 1),
                                                             MinDoorRows, MaxDoorCells);
      if (!columns || !rows) {
        commandLine.error = "--size wants COLUMNSxROWS, from " + std::to_string(MinDoorColumns) +
                            "x" + std::to_string(MinDoorRows) + " to " +
                            std::to_string(MaxDoorCells) + "x" + std::to_string(MaxDoorCells) +
                            ", not '" + value + "'";
        break;
      }
      // Stored only once both halves are good, so a bad size never changes just one of them.
      commandLine.doorColumns = *columns;
      commandLine.doorRows = *rows;
    } else if (name == "--baud") {
      const auto baud = WholeNumber(value, MinBaud, MaxBaud);
      if (!baud) {
        commandLine.error = "--baud wants a whole number from " + std::to_string(MinBaud) + " to " +
                            std::to_string(MaxBaud) + ", not '" + value + "'";
        break;
      }
      commandLine.baud = static_cast<uint32_t>(*baud);
    } else {
      const auto ms = Milliseconds(value, MaxEscapeAfterMs);
      if (!ms) {
        commandLine.error = "--escape-after wants seconds from 0 to " +
                            std::to_string(MaxEscapeAfterMs / 1000) +
                            " with at most three decimals, not '" + value + "'";
        break;
      }
      commandLine.escapeAfterMs = *ms;
    }
  }
  return commandLine;
}

// The text is raw string pieces with numbers spliced between them. Only a parenthesis followed
// directly by a quote ends a piece, so one at the start of a piece is printed and closes the
// bracket opened before the number. The default volume is printed from MaxVolumePercent, and the
// pause of --loop in whole seconds.
std::string HelpText(const std::string& installedDataFile) {
  return R"(Usage: kelvaro [OPTION]... [--help | --version]
The intro of the Brannoch BBS: an FM tune, a picture in 320x200 with 256 colours, the board's
logo turning and drifting through a pulsing zoom, and the credits sliding into the terminal.
Every other argument is ignored, as the original ignored its own.

Options:
  --terminal          draw the picture in the terminal even where a window could open
  --scale N           the window N times 320x240 (1 to )" +
         std::to_string(MaxWindowScale) + R"(); by default the largest that
                      leaves a tenth of the desktop free
  --fullscreen        start in fullscreen
  --volume N          the sound at N percent (0 to )" +
         std::to_string(MaxVolumePercent) + R"(, default )" + std::to_string(MaxVolumePercent) +
         R"()
  --mute              start with the sound off
  --escape-after S    end the animation after S seconds of it (decimals allowed), as Escape
                      pressed then would
  --loop              play the whole intro again )" +
         std::to_string(LoopPauseMs / 1000) + R"( seconds after the credits, until a key on
                      the terminal after the animation (in the closing, the credits or
                      that pause), the window's closing or SIGTERM
  --crt               the window's picture as a VGA monitor showed it: every line scanned
                      twice, the second darker, with a faint glow of the line below
  --door [DOOR32.SYS] run as a BBS door: the intro for the caller on standard input and
                      output in ANSI and code page 437, 16 colours, no sound (as does
                      KELVARO_TERMINAL=ansi); with a drop file, on the socket it names, at
                      its baud rate, in its emulation (ASCII: no picture, the credits as text)
  --size CxR          the caller's screen C columns by R rows (default 80x25)
  --baud N            send no faster than a link of N baud carries (ten bits a byte);
                      by default the drop file's rate, else as fast as the connection takes
  --ice               iCE colours: bright backgrounds by blink, for terminals that show them
  --utf8              the door's characters in UTF-8, for terminals that want it
  --help              this text
  --version           the version
A player option with a value it does not take: one line on standard error and status 2.

With no display (over ssh, on the console) the picture is drawn in the terminal all the same:
sixels, kitty or iTerm2 images, or coloured half blocks, whatever the terminal understands.

Keys:
  Escape              ends the animation; the closing fades and the credits follow
  Alt+Enter, F11      fullscreen on and off
  M                   the sound off and on again
  + and -             the sound louder and softer by 10 percent (also = and the keypad's)
  F12, PrintScreen    the screen as shown, saved as kelvaro-NNNN.png (the next free number)
                      in $XDG_PICTURES_DIR, else ~/Pictures, else the current directory
  any other key       read and ignored, one per frame; Ctrl-C does not end it
The window keeps F11, F12, PrintScreen, M, +, = and - for itself (the intro never reads them);
M, + and - typed on the terminal work too. Closing the window ends the intro at once.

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
                      none (not at all); by default what TERM, COLORTERM and the like offer;
                      ansi: as --door
  NO_COLOR            when set, the text screen is shown without colours
  TERM                'dumb', or standard output not a terminal: no escape sequences and no
                      picture in the terminal
  SDL_VIDEODRIVER, SDL_AUDIODRIVER
                      the display and sound drivers SDL2 uses

Exit status:
  0                   after the credits, or when the window was closed
  1                   the graphics driver could not be registered
  2                   no data file was found, a player option's value is wrong, or the
                      door's drop file cannot be read or is not one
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
  // KELVARO_VERSION has to be a string literal, because it is joined to its neighbours at compile
  // time.
  return program + " " KELVARO_VERSION "\n";
}

// The problem comes without program name or newline, as ReadCommandLine's errors do: "--baud needs
// a value" for kelvaro becomes "kelvaro: --baud needs a value", then "Try 'kelvaro --help'."
std::string UsageErrorText(const std::string& program, const std::string& problem) {
  return program + ": " + problem + "\nTry '" + program + " --help'.\n";
}

// Gives only the problem part, in the form UsageErrorText takes. ReadCommandLine does not use it,
// as it ignores options it does not know.
std::string UnknownOption(const std::string& option) {
  return "unknown option '" + option + "'";
}

}  // namespace kelvaro
