/*
 * Silences library output on standard error unless KELVARO_DEBUG is exactly 1. PrepareSdl gives
 * SDL's log a callback that does nothing. A QuietStandardError points descriptor 2 at /dev/null
 * while it lives, which also swallows direct writes.
 */
#include "platform/sdl/quiet_libraries.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelvaro::platform::sdl {

namespace {

bool DebugOutputWanted() {
  const char* debug = std::getenv("KELVARO_DEBUG");
  return debug != nullptr && std::strcmp(debug, "1") == 0;
}

}  // namespace

void PrepareSdl() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (DebugOutputWanted()) {
    SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    return;
  }
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

QuietStandardError::QuietStandardError() {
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

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  // Flushed before descriptor 2 is restored, so that text still buffered goes to /dev/null too.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

}  // namespace kelvaro::platform::sdl
