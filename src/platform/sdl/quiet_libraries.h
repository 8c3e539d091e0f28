// The libraries' own complaints (SDL's log, the audio and video back ends that print on
// standard error) kept off the terminal, which is the intro's text screen; KELVARO_DEBUG=1
// lets them through to standard error.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelvaro::platform::sdl {

inline bool DebugOutputWanted() {
  const char* debug = std::getenv("KELVARO_DEBUG");
  return debug != nullptr && std::strcmp(debug, "1") == 0;
}

// SDL's log goes nowhere unless debugging, then everything of it to standard error.
inline void QuietSdlLog() {
  if (DebugOutputWanted()) {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    return;
  }
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

// Before SDL starts any part of itself: its log quiet, and no signal handlers of its own (it
// would turn SIGINT and SIGTERM into a quit event).
inline void PrepareSdl() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietSdlLog();
}

// Standard error on /dev/null while it lives (unless debugging), for the start-up of back ends
// that print straight to it.
class QuietStandardError {
 public:
  QuietStandardError() {
    if (DebugOutputWanted()) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0) return;  // standard error could not be kept: leave it as it is
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kelvaro::platform::sdl
