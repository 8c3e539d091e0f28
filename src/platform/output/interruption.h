// What an interrupted program must not leave behind: half-written files, its temporary folder,
// a child program still running. Once the handlers are installed, SIGINT, SIGTERM, SIGHUP and
// SIGPIPE stop every child that is registered, remove every registered file and folder, and
// then end the process by the same signal (status 128 + n in a shell).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace kelvaro::platform {

// Installs the handlers; for programs that write files, at the start of main.
void InstallInterruptionCleanup();
// In a child between fork and exec: the four signals as they were before the handlers were
// installed, and not blocked, so that the child's program neither inherits a block nor runs a
// cleanup that is its parent's. Safe after a fork.
void ForgetInterruptionCleanup();

// Blocks the four signals while it lives, so that a file made and registered in that time is
// never made without being registered.
class InterruptionsHeld {
 public:
  InterruptionsHeld();
  ~InterruptionsHeld();
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  sigset_t saved_;
};

// A file, or a folder with the files in it, removed on an interruption while this lives.
class RemovedOnInterruption {
 public:
  RemovedOnInterruption() = default;
  RemovedOnInterruption(const std::string& path, bool folder);
  ~RemovedOnInterruption() { Release(); }
  RemovedOnInterruption(RemovedOnInterruption&& other) noexcept : slot_(other.slot_) {
    other.slot_ = -1;
  }
  RemovedOnInterruption& operator=(RemovedOnInterruption&& other) noexcept;
  // No longer removed: the file was renamed into place, or removed already.
  void Release();

 private:
  int slot_ = -1;
};

// A child process killed and waited for on an interruption while this lives.
class StoppedOnInterruption {
 public:
  explicit StoppedOnInterruption(pid_t child);
  ~StoppedOnInterruption() { Release(); }
  StoppedOnInterruption(const StoppedOnInterruption&) = delete;
  StoppedOnInterruption& operator=(const StoppedOnInterruption&) = delete;
  // Called once the child has been waited for.
  void Release();

 private:
  int slot_ = -1;
};

}  // namespace kelvaro::platform
