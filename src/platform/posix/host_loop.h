// What a host's run loop takes from POSIX: the monotonic clock, a sleep until a time on it, and
// the termination signals turned into a number the loop looks at between frames.
#pragma once

#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdint>

namespace kelvaro::platform {

inline int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline void SleepUntil(int64_t deadlineNs) {
  const timespec until{static_cast<time_t>(deadlineNs / 1'000'000'000),
                       static_cast<long>(deadlineNs % 1'000'000'000)};
  // A signal cuts the sleep short; the caller looks at it and sleeps on if it must.
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

namespace host_loop_detail {

// The handler may run on any thread (libraries start their own), so the flag is a lock-free
// atomic rather than a sig_atomic_t, which is only safe on the thread that was interrupted.
inline std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

inline void OnTerminationSignal(int signal) {
  pendingSignal.store(signal, std::memory_order_relaxed);
}

}  // namespace host_loop_detail

// SIGTERM and SIGHUP are kept for the loop to end the run by; SIGINT and SIGPIPE are ignored.
inline void CatchTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = host_loop_detail::OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // Break handling is off for good: a Ctrl-C from a terminal we do not read ends nothing.
  signal(SIGINT, SIG_IGN);
  // A reader or a caller that goes away must not end the process past the clean-up.
  signal(SIGPIPE, SIG_IGN);
}

// The last termination signal caught, 0 while there has been none.
inline int PendingTerminationSignal() {
  return host_loop_detail::pendingSignal.load(std::memory_order_relaxed);
}

}  // namespace kelvaro::platform
