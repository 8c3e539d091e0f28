// Whether and how the terminal shows the VGA screen: pictures (sixels, kitty, iTerm2), Unicode
// block symbols in some number of colours, or nothing, from the environment and chafa's
// database of terminals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::platform::chafa {

enum class PictureMode { None, Symbols, Sixels, Kitty, Iterm };

// The colours symbol cells are drawn in: 24-bit, the 256-colour cube and greys, or the 16 or
// 8 ANSI colours.
enum class ColourDepth { Direct, Indexed256, Indexed16, Indexed8 };

// What chafa's database says the terminal of an environment understands.
struct TerminalCapabilities {
  bool sixels = false;
  bool kitty = false;
  bool iterm = false;
  ColourDepth colours = ColourDepth::Indexed16;
  bool operator==(const TerminalCapabilities&) const = default;
};

// chafa's look-up for an environment: a null-terminated list of "NAME=value" strings.
TerminalCapabilities DetectCapabilities(const char* const* environment);

struct TerminalEnvironment {
  bool standardOutputIsTerminal = false;
  const char* term = nullptr;           // TERM
  const char* forcedMode = nullptr;     // KELVARO_TERMINAL
  const char* tmux = nullptr;           // TMUX
  const char* screenSession = nullptr;  // STY
  TerminalCapabilities capabilities;
  // Inside tmux, what tmux says its client's terminal has (#{client_termfeatures}, a comma list):
  // with RGB, tmux passes 24-bit colours on whatever TERM and COLORTERM say inside it.
  const char* tmuxFeatures = nullptr;
};

struct TerminalChoice {
  PictureMode picture = PictureMode::None;
  ColourDepth colours = ColourDepth::Indexed16;
  bool operator==(const TerminalChoice&) const = default;
};

// The names KELVARO_TERMINAL takes: sixels, kitty, iterm, symbols, none.
std::optional<PictureMode> ParsePictureMode(std::string_view name);
std::string_view PictureModeName(PictureMode mode);

// tmux and screen pass on neither sixels nor kitty images as a rule.
bool InsideMultiplexer(const TerminalEnvironment& environment);

// The terminal features of the tmux client this process is seen through, asked of the tmux
// server (not of the terminal, so nothing waits on it); empty when tmux does not answer within a
// moment.
std::string AskTmuxFeatures();

// No pictures where nothing can show them (a file, a pipe, TERM=dumb); else the forced mode,
// or the best the terminal offers, symbols inside a multiplexer.
TerminalChoice ChooseTerminalMode(const TerminalEnvironment& environment);

}  // namespace kelvaro::platform::chafa
