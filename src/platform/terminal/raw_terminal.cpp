#include "platform/terminal/raw_terminal.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace kelvaro::platform {

namespace {

// What the handlers need, set before they are installed and only read by them. A handler may
// run on any thread, so the flags are lock-free atomics.
struct Guard {
  int fd = -1;
  termios cooked{};
  termios raw{};
  char reset[RawTerminal::ResetBytesMax] = {};
  size_t resetLength = 0;
  char screenLeave[RawTerminal::ScreenBytesMax] = {};
  size_t screenLeaveLength = 0;
  char screenEnter[RawTerminal::ScreenBytesMax] = {};
  size_t screenEnterLength = 0;
  std::atomic<bool> screenOn{false};  // the screen bytes are set and whole
  std::atomic<bool> entered{false};
  std::atomic<bool> rawOn{false};  // the raw settings are in effect
  std::atomic<bool> resumed{false};
};
Guard guard;
static_assert(std::atomic<bool>::is_always_lock_free);

// Signals whose default action ends the process (with a core dump) after a fault or a request.
constexpr int FatalSignals[] = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                SIGFPE,  SIGSEGV, SIGSYS,  SIGXCPU, SIGXFSZ};
// Signals that stop the process.
constexpr int StopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void WriteAllFromHandler(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t wrote = write(fd, bytes, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    bytes += wrote;
    length -= static_cast<size_t>(wrote);
  }
}

// The settings of the start and the reset bytes, if raw mode is on; the program's own screen
// left first. Async-signal-safe.
void RestoreCooked() {
  if (!guard.rawOn.exchange(false)) return;
  tcsetattr(guard.fd, TCSANOW, &guard.cooked);
  if (guard.screenOn.load()) {
    WriteAllFromHandler(STDOUT_FILENO, guard.screenLeave, guard.screenLeaveLength);
  }
  WriteAllFromHandler(STDOUT_FILENO, guard.reset, guard.resetLength);
}

bool InForeground() {
  return tcgetpgrp(guard.fd) == getpgrp();
}

// Raw mode again when the process is continued, if it owns the terminal: whether or not the
// stop came through our handler, the shell may have put its own settings back meanwhile.
// Async-signal-safe.
void RestoreRaw() {
  if (!guard.entered.load() || !InForeground()) return;
  if (tcsetattr(guard.fd, TCSANOW, &guard.raw) != 0) return;
  // The program's screen again, if a stop left it.
  if (!guard.rawOn.exchange(true) && guard.screenOn.load()) {
    WriteAllFromHandler(STDOUT_FILENO, guard.screenEnter, guard.screenEnterLength);
  }
}

void SetDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void ReRaiseWithDefault(int signal) {
  SetDefault(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

void OnFatalSignal(int signal) {
  RestoreCooked();
  // The default action ends the process here, so its status and core dump are the signal's.
  ReRaiseWithDefault(signal);
}

void InstallHandler(int signal, void (*handler)(int));

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  RestoreCooked();
  ReRaiseWithDefault(signal);  // stops here, and goes on when continued
  InstallHandler(signal, OnStopSignal);
  RestoreRaw();
  guard.resumed.store(true);
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  RestoreRaw();
  guard.resumed.store(true);
  errno = savedErrno;
}

void InstallHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // With the stop signals held off in every handler, a restore from the background is done
  // rather than answered with SIGTTOU.
  sigemptyset(&action.sa_mask);
  for (int stop : StopSignals) sigaddset(&action.sa_mask, stop);
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

bool RawTerminal::Enter(int fd, std::string_view resetBytes) {
  termios cooked{};
  if (guard.entered.load() || !::isatty(fd) || ::tcgetattr(fd, &cooked) != 0) return false;
  termios raw = cooked;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // Signal keys stay on for the suspend key alone: Ctrl-C and Ctrl-\ are keys like any other.
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  // Output processing stays on: the console's line ends keep their meaning.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  guard.fd = fd;
  guard.cooked = cooked;
  guard.raw = raw;
  guard.resetLength = std::min(resetBytes.size(), ResetBytesMax);
  std::copy_n(resetBytes.data(), guard.resetLength, guard.reset);
  guard.resumed.store(false);
  guard.entered.store(true);
  for (int signal : FatalSignals) InstallHandler(signal, OnFatalSignal);
  for (int signal : StopSignals) InstallHandler(signal, OnStopSignal);
  InstallHandler(SIGCONT, OnContinue);
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    Restore();
    return false;
  }
  guard.rawOn.store(true);
  return true;
}

void RawTerminal::Restore() {
  if (!guard.entered.exchange(false)) return;
  for (int signal : FatalSignals) SetDefault(signal);
  for (int signal : StopSignals) SetDefault(signal);
  SetDefault(SIGCONT);
  // TCSANOW: keys typed but not read stay for the shell.
  if (guard.rawOn.exchange(false)) ::tcsetattr(guard.fd, TCSANOW, &guard.cooked);
}

bool RawTerminal::Active() const {
  return guard.entered.load();
}

void RawTerminal::RestoreNow() {
  RestoreCooked();
}

void RawTerminal::SetScreenBytes(std::string_view leave, std::string_view enter) {
  // A handler that runs meanwhile sees no screen bytes rather than half of them.
  guard.screenOn.store(false);
  if (leave.empty() && enter.empty()) return;
  guard.screenLeaveLength = std::min(leave.size(), ScreenBytesMax);
  leave.copy(guard.screenLeave, guard.screenLeaveLength);
  guard.screenEnterLength = std::min(enter.size(), ScreenBytesMax);
  enter.copy(guard.screenEnter, guard.screenEnterLength);
  guard.screenOn.store(true);
}

bool RawTerminal::TakeResumed() {
  return guard.resumed.exchange(false);
}

std::string RawTerminal::ReadAvailable() {
  std::string bytes;
  if (!guard.entered.load()) return bytes;
  if (!guard.rawOn.load()) return bytes;
  char buffer[256];
  for (;;) {
    // A terminal that is cooked after all would make the read wait for a whole line.
    pollfd ready{guard.fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLIN) == 0) break;
    const ssize_t got = ::read(guard.fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    if (static_cast<size_t>(got) < sizeof buffer) break;
  }
  return bytes;
}

}  // namespace kelvaro::platform
