/*
 * Pins down how a picture mode and a colour depth are chosen from environment strings and a
 * capability record. Two tests hand ChooseTerminalMode capabilities written out here, so their
 * results do not depend on chafa's database. One asks DetectCapabilities alone, and another feeds
 * its answer into ChooseTerminalMode to show the two working together. The last checks that mode
 * names survive a trip to text and back. The tables fill their structs by position, so reordering
 * the fields of either struct would change what the rows mean.
 */
#include "platform/chafa/terminal_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvaro::platform::chafa {
namespace {

// The rows fix an order of precedence. Output that is no terminal, or TERM=dumb, gives None even
// over a forced name. Next a known forced name wins, even inside tmux. Then TMUX, STY or a TERM
// naming screen or tmux gives Symbols, and only after that does an offered picture protocol count.
// Symbols is also what remains when nothing is offered.
TEST(TerminalMode, ChoiceFromTheEnvironment) {
  // The flags stand for sixels, kitty and iTerm2 in that order. No record here sets two of them,
  // so these rows do not settle which protocol wins when several are offered.
  const TerminalCapabilities plain{false, false, false, ColourDepth::Direct};
  // The one record here that is not Direct, so a chooser that returned Direct regardless would
  // fail the colour check in the loop.
  const TerminalCapabilities sixels{true, false, false, ColourDepth::Indexed256};
  const TerminalCapabilities kitty{false, true, false, ColourDepth::Direct};
  const TerminalCapabilities iterm{false, false, true, ColourDepth::Direct};
  struct Row {
    const char* what;
    TerminalEnvironment environment;
    PictureMode expected;
  };
  // By position: whether output is a terminal, TERM, the forced name, TMUX, STY, the capabilities.
  // The tmux feature list is left out and takes its default, so no row here gains colours from it.
  const Row rows[] = {
      {"standard output a file or a pipe",
       {false, "xterm-kitty", nullptr, nullptr, nullptr, kitty},
       PictureMode::None},
      {"not a terminal, whatever is forced",
       {false, "foot", "sixels", nullptr, nullptr, sixels},
       PictureMode::None},
      {"TERM=dumb", {true, "dumb", nullptr, nullptr, nullptr, plain}, PictureMode::None},
      {"TERM=dumb, whatever is forced",
       {true, "dumb", "symbols", nullptr, nullptr, plain},
       PictureMode::None},
      {"a colour terminal without pictures",
       {true, "xterm-256color", nullptr, nullptr, nullptr, plain},
       PictureMode::Symbols},
      {"no TERM at all", {true, nullptr, nullptr, nullptr, nullptr, plain}, PictureMode::Symbols},
      {"sixels offered", {true, "foot", nullptr, nullptr, nullptr, sixels}, PictureMode::Sixels},
      {"kitty offered",
       {true, "xterm-kitty", nullptr, nullptr, nullptr, kitty},
       PictureMode::Kitty},
      {"iTerm2 offered",
       {true, "xterm-256color", nullptr, nullptr, nullptr, iterm},
       PictureMode::Iterm},
      {"inside tmux (TMUX set)",
       {true, "xterm-256color", nullptr, "/tmp/tmux-0/default,1,0", nullptr, sixels},
       PictureMode::Symbols},
      {"inside screen (STY set)",
       {true, "foot", nullptr, nullptr, "1234.pts-0", sixels},
       PictureMode::Symbols},
      {"TERM names screen",
       {true, "screen.xterm-256color", nullptr, nullptr, nullptr, kitty},
       PictureMode::Symbols},
      {"TERM names tmux",
       {true, "tmux-256color", nullptr, nullptr, nullptr, sixels},
       PictureMode::Symbols},
      {"an empty TMUX is none", {true, "foot", nullptr, "", nullptr, sixels}, PictureMode::Sixels},
      {"forced symbols on a kitty",
       {true, "xterm-kitty", "symbols", nullptr, nullptr, kitty},
       PictureMode::Symbols},
      {"forced sixels where the database knows none",
       {true, "xterm-256color", "sixels", nullptr, nullptr, plain},
       PictureMode::Sixels},
      {"forced sixels inside tmux (a tmux built with them)",
       {true, "tmux-256color", "sixels", "/tmp/t,1,0", nullptr, plain},
       PictureMode::Sixels},
      {"forced kitty", {true, "xterm", "kitty", nullptr, nullptr, plain}, PictureMode::Kitty},
      {"forced iterm", {true, "xterm", "iterm", nullptr, nullptr, plain}, PictureMode::Iterm},
      {"forced none: unseen",
       {true, "xterm-kitty", "none", nullptr, nullptr, kitty},
       PictureMode::None},
      {"an unknown name is not looked at",
       {true, "foot", "pictures", nullptr, nullptr, sixels},
       PictureMode::Sixels},
  };
  for (const Row& row : rows) {
    const TerminalChoice choice = ChooseTerminalMode(row.environment);
    EXPECT_EQ(choice.picture, row.expected) << row.what;
    // The depth passes through even when no picture is shown: the foot row that is not a terminal
    // expects None together with Indexed256.
    EXPECT_EQ(choice.colours, row.environment.capabilities.colours) << row.what;
  }
}

// Inside tmux the colours follow what tmux says its client's terminal has: RGB (from
// terminal-features or a Tc override) gives 24 bits whatever TERM inside says.
TEST(TerminalMode, ColoursInsideTmuxFollowItsClientsFeatures) {
  // Starting from 256 colours without any picture flag means that a result of Direct can only have
  // come from the feature list.
  const TerminalCapabilities cube{false, false, false, ColourDepth::Indexed256};
  const TerminalCapabilities direct{false, false, false, ColourDepth::Direct};
  const char* const tmux = "/tmp/tmux-0/default,1,0";
  struct Row {
    const char* what;
    TerminalEnvironment environment;
    ColourDepth expected;
  };
  // RGB has to match a whole item between commas: it counts in the middle of a list or alone, but
  // not as the start of RGBX. An empty or null list leaves the depth of the capabilities as it
  // was, and a list without TMUX is ignored.
  const Row rows[] = {
      {"tmux with RGB among its client's features",
       {true, "tmux-256color", nullptr, tmux, nullptr, cube, "bpaste,ccolour,focus,RGB,title"},
       ColourDepth::Direct},
      {"RGB alone", {true, "screen", nullptr, tmux, nullptr, cube, "RGB"}, ColourDepth::Direct},
      {"tmux without it: the database's 256",
       {true, "tmux-256color", nullptr, tmux, nullptr, cube, "bpaste,ccolour,focus,title"},
       ColourDepth::Indexed256},
      {"no answer from tmux",
       {true, "tmux-256color", nullptr, tmux, nullptr, cube, ""},
       ColourDepth::Indexed256},
      {"a feature that only begins with RGB is another",
       {true, "tmux-256color", nullptr, tmux, nullptr, cube, "RGBX,title"},
       ColourDepth::Indexed256},
      {"COLORTERM=truecolor passed into tmux, no features asked",
       {true, "tmux-256color", nullptr, tmux, nullptr, direct, nullptr},
       ColourDepth::Direct},
      {"features without TMUX are not tmux's",
       {true, "xterm-256color", nullptr, nullptr, nullptr, cube, "RGB"},
       ColourDepth::Indexed256},
      {"forced symbols in tmux with RGB",
       {true, "tmux-256color", "symbols", tmux, nullptr, cube, "RGB,title"},
       ColourDepth::Direct},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ChooseTerminalMode(row.environment).colours, row.expected) << row.what;
  }
}

// chafa's database, asked as the program asks it: the environment as NAME=value strings.
TEST(TerminalMode, CapabilitiesFromChafasDatabase) {
  struct Row {
    std::vector<const char*> environment;
    TerminalCapabilities expected;
  };
  // These expectations rest on the terminal database of the chafa library in use, so another chafa
  // can change a row without any change in this program.
  const Row rows[] = {
      {{"TERM=xterm-256color", "COLORTERM=truecolor"}, {false, false, false, ColourDepth::Direct}},
      {{"TERM=xterm"}, {false, false, false, ColourDepth::Indexed256}},
      {{"TERM=linux"}, {false, false, false, ColourDepth::Indexed16}},
      {{"TERM=xterm-kitty"}, {false, true, false, ColourDepth::Direct}},
      {{"TERM=foot"}, {true, false, false, ColourDepth::Indexed256}},
      {{"TERM=mlterm"}, {true, false, false, ColourDepth::Indexed256}},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
       {false, false, true, ColourDepth::Direct}},
      {{"TERM=tmux-256color", "COLORTERM=truecolor"}, {false, false, false, ColourDepth::Direct}},
  };
  for (const Row& row : rows) {
    // An environment array carries no length, so the null pointer must come last. The row is
    // const, hence the copy, which shares the string literals.
    std::vector<const char*> environment = row.environment;
    environment.push_back(nullptr);
    EXPECT_EQ(DetectCapabilities(environment.data()), row.expected) << row.environment[0];
  }
}

// A terminal that offers sixels, seen through screen: the database alone would say sixels.
TEST(TerminalMode, DatabaseAndMultiplexerTogether) {
  const char* environment[] = {"TERM=xterm-256color", "TERM_PROGRAM=WezTerm", nullptr};
  // TERM does not name screen and TMUX is null, so the STY value is the only sign of a
  // multiplexer.
  TerminalEnvironment seen{true,    "xterm-256color", nullptr,
                           nullptr, "77.pts-1",       DetectCapabilities(environment)};
  // Without sixels from the database the next check would prove nothing, since Symbols is also the
  // fallback for a plain terminal.
  ASSERT_TRUE(seen.capabilities.sixels);
  EXPECT_EQ(ChooseTerminalMode(seen).picture, PictureMode::Symbols);
  seen.screenSession = nullptr;
  EXPECT_EQ(ChooseTerminalMode(seen).picture, PictureMode::Sixels);
}

TEST(TerminalMode, ModeNames) {
  for (const PictureMode mode : {PictureMode::None, PictureMode::Symbols, PictureMode::Sixels,
                                 PictureMode::Kitty, PictureMode::Iterm}) {
    EXPECT_EQ(ParsePictureMode(PictureModeName(mode)), mode) << PictureModeName(mode);
  }
  // Names match exactly: no singular, no capitals, no empty string. The result is an optional so
  // that an unknown name differs from "none": forcing "pictures" on a sixel terminal still gives
  // Sixels, while "none" gives None.
  EXPECT_EQ(ParsePictureMode("sixel"), std::nullopt);
  EXPECT_EQ(ParsePictureMode("SIXELS"), std::nullopt);
  EXPECT_EQ(ParsePictureMode(""), std::nullopt);
}

}  // namespace
}  // namespace kelvaro::platform::chafa
