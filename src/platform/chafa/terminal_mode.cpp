/*
 * Turns what is known of a terminal into a choice of picture mode and colour depth. Detection asks
 * chafa which control sequences the terminal has; its result reaches the choice through the
 * environment struct's capabilities, which the caller must fill in first, as the choice itself
 * never calls chafa. Nothing here keeps state between calls.
 */
#include "platform/chafa/terminal_mode.h"

#include <chafa.h>

#include <memory>

namespace kelvaro::platform::chafa {

namespace {

struct TermInfoUnref {
  void operator()(ChafaTermInfo* info) const { chafa_term_info_unref(info); }
};

// A text shorter than the prefix is compared whole and fails, so "scr" does not match "screen" but
// "screen-256color" does; null never matches.
bool StartsWith(const char* text, std::string_view prefix) {
  return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// A variable that is present but empty counts as not set.
bool Set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

}  // namespace

TerminalCapabilities DetectCapabilities(const char* const* environment) {
  // chafa reads the list only; its signature predates const.
  const std::unique_ptr<ChafaTermInfo, TermInfoUnref> info(
      chafa_term_db_detect(chafa_term_db_get_default(), const_cast<gchar**>(environment)));
  TerminalCapabilities capabilities;
  capabilities.sixels = chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_SIXELS);
  capabilities.kitty =
      chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  capabilities.iterm = chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
  // Asked from the richest depth down, since a terminal with direct colour may have the 256- and
  // 16-colour sequences too and the first match wins.
  if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    capabilities.colours = ColourDepth::Direct;
  } else if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
    capabilities.colours = ColourDepth::Indexed256;
  } else if (chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
    capabilities.colours = ColourDepth::Indexed16;
  } else {
    capabilities.colours = ColourDepth::Indexed8;
  }
  return capabilities;
}

// Matches exactly, case included: "kitty" gives Kitty, "Kitty" gives nullopt. A new mode must join
// this list as well as the switch in PictureModeName, or its name is not recognised.
std::optional<PictureMode> ParsePictureMode(std::string_view name) {
  for (const PictureMode mode : {PictureMode::None, PictureMode::Symbols, PictureMode::Sixels,
                                 PictureMode::Kitty, PictureMode::Iterm}) {
    if (name == PictureModeName(mode)) return mode;
  }
  return std::nullopt;
}

std::string_view PictureModeName(PictureMode mode) {
  switch (mode) {
    case PictureMode::None:
      return "none";
    case PictureMode::Symbols:
      return "symbols";
    case PictureMode::Sixels:
      return "sixels";
    case PictureMode::Kitty:
      return "kitty";
    case PictureMode::Iterm:
      return "iterm";
  }
  return "none";
}

bool InsideMultiplexer(const TerminalEnvironment& environment) {
  return Set(environment.tmux) || Set(environment.screenSession) ||
         StartsWith(environment.term, "screen") || StartsWith(environment.term, "tmux");
}

TerminalChoice ChooseTerminalMode(const TerminalEnvironment& environment) {
  TerminalChoice choice;
  // Set before the early returns, so a forced mode still gets the detected colour depth.
  choice.colours = environment.capabilities.colours;
  const bool dumb = environment.term != nullptr && std::string_view(environment.term) == "dumb";
  if (!environment.standardOutputIsTerminal || dumb) return choice;
  if (environment.forcedMode != nullptr) {
    // A forced mode overrides both the multiplexer check and the detected capabilities; an unknown
    // name falls through to the automatic choice.
    if (const auto forced = ParsePictureMode(environment.forcedMode)) {
      choice.picture = *forced;
      return choice;
    }
  }
  const TerminalCapabilities& offered = environment.capabilities;
  if (InsideMultiplexer(environment)) {
    choice.picture = PictureMode::Symbols;
  } else if (offered.kitty) {
    choice.picture = PictureMode::Kitty;
  } else if (offered.iterm) {
    choice.picture = PictureMode::Iterm;
  } else if (offered.sixels) {
    choice.picture = PictureMode::Sixels;
  } else {
    choice.picture = PictureMode::Symbols;
  }
  return choice;
}

}  // namespace kelvaro::platform::chafa
