// The libraries' own complaints (SDL's log, the audio and video back ends that print on
// standard error) kept off the terminal, which is the intro's text screen; KELVARO_DEBUG=1
// lets them through to standard error.
#pragma once

namespace kelvaro::platform::sdl {

// Before SDL starts any part of itself: its log quiet unless debugging, and no signal handlers
// of its own (it would turn SIGINT and SIGTERM into a quit event).
void PrepareSdl();

// Standard error on /dev/null while it lives (unless debugging), for the start-up of back ends
// that print straight to it.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kelvaro::platform::sdl
