#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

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

TEST(TerminalRaw, RawModeTurnsOffEchoLinesAndSignalKeysAndRestoreBringsThemBack) {
  PseudoTerminal pty;
  ASSERT_GE(pty.slave, 0);
  const termios before = pty.Settings();
  ASSERT_NE(before.c_lflag & ISIG, 0u) << "a new terminal has signal keys on";

  platform::RawTerminal raw;
  ASSERT_TRUE(raw.Enter(pty.slave));
  const termios during = pty.Settings();
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u) << "Enter stays CR, Ctrl-S is a key";
  EXPECT_NE(during.c_oflag & OPOST, 0u) << "output keeps its line ends";

  // Ctrl-C, Enter and a key typed without a line end all arrive at once, unchanged.
  ASSERT_EQ(write(pty.master, "\x03\rq", 3), 3);
  std::string typed;
  for (int tries = 0; tries < 100 && typed.size() < 3; ++tries) {
    typed += raw.ReadAvailable();
    if (typed.size() < 3) usleep(1000);
  }
  EXPECT_EQ(typed, "\x03\rq");
  EXPECT_EQ(raw.ReadAvailable(), "") << "a read with nothing typed does not wait";

  raw.Restore();
  const termios after = pty.Settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_FALSE(raw.Active());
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
