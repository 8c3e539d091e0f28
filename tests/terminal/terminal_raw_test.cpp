#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/terminal/raw_terminal.h"

namespace kelvaro {

namespace {

// A pseudo-terminal: the program's side (slave) and the side a user types into (master).
struct PseudoTerminal {
  int master = -1;
  int slave = -1;
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  termios Settings() const {
    termios t{};
    tcgetattr(slave, &t);
    return t;
  }
};

TEST(TerminalRaw, RawModeTurnsOffEchoLinesAndBreakKeysAndRestoreBringsThemBack) {
  PseudoTerminal pty;
  ASSERT_GE(pty.slave, 0);
  const termios before = pty.Settings();
  ASSERT_NE(before.c_lflag & ISIG, 0u) << "a new terminal has signal keys on";

  platform::RawTerminal raw;
  ASSERT_TRUE(raw.Enter(pty.slave));
  const termios during = pty.Settings();
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | IEXTEN), 0u);
  EXPECT_EQ(during.c_cc[VINTR], _POSIX_VDISABLE) << "Ctrl-C is a key";
  EXPECT_EQ(during.c_cc[VQUIT], _POSIX_VDISABLE) << "Ctrl-\\ is a key";
  EXPECT_NE(during.c_lflag & ISIG, 0u) << "the suspend key stays the shell's";
  EXPECT_EQ(during.c_cc[VSUSP], before.c_cc[VSUSP]);
  EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u) << "Enter stays CR, Ctrl-S is a key";
  EXPECT_NE(during.c_oflag & OPOST, 0u) << "output keeps its line ends";

  // Ctrl-C, Ctrl-\, Enter and a key typed without a line end all arrive at once, unchanged.
  ASSERT_EQ(write(pty.master, "\x03\x1c\rq", 4), 4);
  std::string typed;
  for (int tries = 0; tries < 100 && typed.size() < 4; ++tries) {
    typed += raw.ReadAvailable();
    if (typed.size() < 4) usleep(1000);
  }
  EXPECT_EQ(typed, "\x03\x1c\rq");
  EXPECT_EQ(raw.ReadAvailable(), "") << "a read with nothing typed does not wait";

  raw.Restore();
  const termios after = pty.Settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_FALSE(raw.Active());
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// A fatal signal in raw mode: the settings of the start and the reset bytes are back before the
// signal's own default action ends the process, with that signal as its status; a screen of the
// program's own (a picture on the alternate screen) is left first.
TEST(TerminalRaw, AFatalSignalRestoresTheTerminalAndEndsTheProcessByThatSignal) {
  constexpr const char* Reset = "\x1b[0m\x1b[?25h";
  struct Case {
    int signal;
    std::string leave;  // the screen's leaving bytes, if one is shown
    const char* message;
  };
  const Case cases[] = {
      {SIGQUIT, "", "SIGQUIT"},
      {SIGABRT, "", "SIGABRT"},
      {SIGSEGV, "", "SIGSEGV"},
      {SIGBUS, "", "SIGBUS"},
      {SIGFPE, "", "SIGFPE"},
      {SIGSEGV, "\x18\x1b[?1049l", "SIGSEGV with a picture on the alternate screen"},
  };
  for (const Case& c : cases) {
    PseudoTerminal pty;
    ASSERT_GE(pty.slave, 0);
    const termios before = pty.Settings();
    int toChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(pty.slave, STDOUT_FILENO);  // where the reset bytes go
      platform::RawTerminal raw;
      if (!raw.Enter(pty.slave, Reset)) _exit(2);
      platform::RawTerminal::SetScreenBytes(c.leave, c.leave.empty() ? "" : "\x1b[?1049h");
      char go = 0;
      if (read(toChild[0], &go, 1) != 1) _exit(3);
      raise(c.signal);
      _exit(4);
    }
    close(toChild[0]);
    // Raw by now? Then let the child die.
    termios during{};
    for (int tries = 0; tries < 1000; ++tries) {
      during = pty.Settings();
      if (!SameSettings(during, before)) break;
      usleep(1000);
    }
    EXPECT_FALSE(SameSettings(during, before)) << c.message << ": never raw";
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    close(toChild[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << c.message << ": status " << status;
    EXPECT_TRUE(SameSettings(pty.Settings(), before)) << c.message;
    std::string shown(64, '\0');
    pollfd written{pty.master, POLLIN, 0};
    const ssize_t got =
        poll(&written, 1, 1000) == 1 ? read(pty.master, shown.data(), shown.size()) : 0;
    shown.resize(got > 0 ? static_cast<size_t>(got) : 0);
    EXPECT_EQ(shown, c.leave + Reset) << c.message;
  }
}

TEST(TerminalRaw, WithoutATerminalNothingChanges) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  platform::RawTerminal raw;
  EXPECT_FALSE(raw.Enter(pipeFds[0]));
  EXPECT_EQ(raw.ReadAvailable(), "");
  raw.Restore();
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace

}  // namespace kelvaro
