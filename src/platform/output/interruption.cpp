#include "platform/output/interruption.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kelvaro::platform {

namespace {

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

enum State : int { Free, Filling, Live };
enum Kind : int { File, Folder, Child };

// Filled and emptied by the program, read by the handler: nothing in it allocates.
struct Slot {
  std::atomic<int> state{Free};
  Kind kind = File;
  pid_t child = -1;
  char path[PATH_MAX] = {};
};
Slot slots[64];
struct sigaction before[std::size(Signals)];
bool installed = false;

int Claim(Kind kind) {
  for (int i = 0; i < static_cast<int>(std::size(slots)); ++i) {
    int expected = Free;
    if (slots[i].state.compare_exchange_strong(expected, Filling)) {
      slots[i].kind = kind;
      return i;
    }
  }
  throw std::runtime_error("too many temporary files at once");
}

void Free_(int slot) {
  if (slot >= 0) slots[slot].state.store(Free);
}

// getdents64's record, which the C library has no public name for.
struct DirectoryEntry {
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

// The folder's files and the folder, with system calls that are safe in a signal handler.
void RemoveFolder(const char* path) {
  for (int pass = 0; pass < 4 && rmdir(path) != 0 && errno == ENOTEMPTY; ++pass) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(8) char buffer[4096];
    for (;;) {
      const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
        at += entry->length;
        if (std::strcmp(entry->name, ".") != 0 && std::strcmp(entry->name, "..") != 0) {
          unlinkat(fd, entry->name, 0);
        }
      }
    }
    close(fd);
  }
}

void OnInterruption(int signal) {
  for (Slot& slot : slots) {
    if (slot.state.load() == Live && slot.kind == Child) {
      kill(slot.child, SIGKILL);
      while (waitpid(slot.child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  for (Slot& slot : slots) {
    if (slot.state.load() == Live && slot.kind == File) unlink(slot.path);
  }
  for (Slot& slot : slots) {
    if (slot.state.load() == Live && slot.kind == Folder) RemoveFolder(slot.path);
  }
  // Ended by the signal itself, as it would have ended the process without the cleanup; it is
  // delivered once the handler returns and the signal is no longer blocked.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

}  // namespace

void InstallInterruptionCleanup() {
  struct sigaction action {};
  action.sa_handler = OnInterruption;
  sigemptyset(&action.sa_mask);
  for (int signal : Signals) sigaddset(&action.sa_mask, signal);
  for (size_t i = 0; i < std::size(Signals); ++i) {
    sigaction(Signals[i], nullptr, &before[i]);
    // A signal the program was started with ignored (nohup, a background job) stays ignored.
    if (before[i].sa_handler != SIG_IGN) sigaction(Signals[i], &action, nullptr);
  }
  installed = true;
}

void ForgetInterruptionCleanup() {
  sigset_t held;
  sigemptyset(&held);
  for (size_t i = 0; i < std::size(Signals); ++i) {
    if (installed) sigaction(Signals[i], &before[i], nullptr);
    sigaddset(&held, Signals[i]);
  }
  sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

InterruptionsHeld::InterruptionsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : Signals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

InterruptionsHeld::~InterruptionsHeld() {
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

RemovedOnInterruption::RemovedOnInterruption(const std::string& path, bool folder)
    : slot_(Claim(folder ? Folder : File)) {
  if (path.size() >= sizeof slots[slot_].path) {
    Free_(slot_);
    slot_ = -1;
    throw std::runtime_error("a temporary file's name is too long: " + path);
  }
  std::memcpy(slots[slot_].path, path.c_str(), path.size() + 1);
  slots[slot_].state.store(Live);
}

RemovedOnInterruption& RemovedOnInterruption::operator=(RemovedOnInterruption&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void RemovedOnInterruption::Release() {
  Free_(slot_);
  slot_ = -1;
}

StoppedOnInterruption::StoppedOnInterruption(pid_t child) : slot_(Claim(Child)) {
  slots[slot_].child = child;
  slots[slot_].state.store(Live);
}

void StoppedOnInterruption::Release() {
  Free_(slot_);
  slot_ = -1;
}

}  // namespace kelvaro::platform
