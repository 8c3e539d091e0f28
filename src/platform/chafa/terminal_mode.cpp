/*
 * Turns a process environment into the way the terminal will show the screen. DetectCapabilities
 * asks chafa's database what the terminal understands, AskTmuxFeatures runs a tmux command for
 * what the terminal outside tmux can do, and ChooseTerminalMode weighs both together with a forced
 * mode name. The choice itself reads no variables and starts no process, so the caller must fill a
 * TerminalEnvironment first. Nothing is kept between calls.
 */
#include "platform/chafa/terminal_mode.h"

#include <chafa.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>

namespace kelvaro::platform::chafa {

namespace {

struct TermInfoUnref {
  void operator()(ChafaTermInfo* info) const { chafa_term_info_unref(info); }
};

// A null text has no prefix, and substr clamps to the text's length, so a text shorter than the
// prefix just compares unequal.
bool StartsWith(const char* text, std::string_view prefix) {
  return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// A variable that is present but empty counts as not set.
bool Set(const char* value) {
  return value != nullptr && value[0] != '\0';
}

// Whole items are compared, case included: "RGB" is found in "256,RGB,title" but not in
// "RGBx,title".
bool ListHas(const char* list, std::string_view item) {
  if (list == nullptr) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    // For the last item comma is npos and substr takes all that is left, so it is compared before
    // the loop ends.
    if (rest.substr(0, comma) == item) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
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
  // The first match wins, so the richest depth must be tested first. Eight colours is the fallback
  // when no sequence is known.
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

std::optional<PictureMode> ParsePictureMode(std::string_view name) {
  // Matching goes through PictureModeName, so both directions share one spelling; "Kitty" with a
  // capital gives nullopt. A new mode must be added to this list as well as to the switch.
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
  // TERM is checked too because it can reach a shell where the other two variables do not, as over
  // ssh; the prefix also matches "screen-256color".
  return Set(environment.tmux) || Set(environment.screenSession) ||
         StartsWith(environment.term, "screen") || StartsWith(environment.term, "tmux");
}

std::string AskTmuxFeatures() {
  int fds[2];
  // Both ends close on exec in the child; the copy that dup2 puts on its standard output does not
  // inherit the flag and stays open.
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "tmux", command[] = "display-message", print[] = "-p",
       format[] = "#{client_termfeatures}";
  char* argv[] = {program, command, print, format, nullptr};
  pid_t child = -1;
  const bool started = posix_spawnp(&child, program, &actions, nullptr, argv, environ) == 0;
  // The parent's write end must be closed as well before reading: while it is open, read never
  // reports end of file and even a good answer would run into the deadline.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string answer;
  if (started) {
    // A tmux server that hangs must not hold the intro up: half a second, then it is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (;;) {
      // Computed afresh each round, so the limit covers the whole answer: after 300 ms, poll gets
      // the remaining 200.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{fds[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        if (errno == EINTR && left.count() > 0) continue;
        // A partial list could end in the middle of a name, so none of it is kept. The kill lets
        // the waitpid below return.
        answer.clear();
        ::kill(child, SIGKILL);
        break;
      }
      char buffer[256];
      const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      answer.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    // Reaps the child so that no zombie is left, also after the kill.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
  }
  ::close(fds[0]);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return answer;
}

TerminalChoice ChooseTerminalMode(const TerminalEnvironment& environment) {
  TerminalChoice choice;
  choice.colours = environment.capabilities.colours;
  // Raises only the colour depth: 256 colours found from TERM become Direct, while the picture is
  // still chosen below.
  if (Set(environment.tmux) && ListHas(environment.tmuxFeatures, "RGB")) {
    choice.colours = ColourDepth::Direct;
  }
  const bool dumb = environment.term != nullptr && std::string_view(environment.term) == "dumb";
  // The picture is still None here, so a forced mode cannot put pictures into a file or pipe.
  if (!environment.standardOutputIsTerminal || dumb) return choice;
  if (environment.forcedMode != nullptr) {
    // A forced mode skips the multiplexer test and the terminal's offers; an unknown name falls
    // through to the automatic choice.
    if (const auto forced = ParsePictureMode(environment.forcedMode)) {
      choice.picture = *forced;
      return choice;
    }
  }
  const TerminalCapabilities& offered = environment.capabilities;
  // Comes before the offers, so symbols are chosen here even when the database reports kitty.
  // After that the order is the preference: kitty and sixels together give kitty.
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
