#include "platform/sdl/x_connection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/terminal/raw_terminal.h"
// Last: Xlib's macros (None, Success, Window...) are kept away from our own headers.
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace kelvaro::platform::sdl {

namespace {

// Xlib's handler types, without its headers: the display and the error event are opaque here.
using IoErrorHandler = int (*)(void* display);
using ErrorHandler = int (*)(void* display, void* event);

char displayName[256] = "";
// Standard error as it was when the watch began: while the window opens, the libraries'
// chatter sends descriptor 2 to /dev/null, and the line must not go there.
int reportFd = -1;

[[noreturn]] void EndForLostDisplay(bool connectionLost) {
  RawTerminal::RestoreNow();
  char line[400];
  const size_t length = LostDisplayLine(displayName, connectionLost, line, sizeof line);
  [[maybe_unused]] const ssize_t ignored =
      write(reportFd >= 0 ? reportFd : STDERR_FILENO, line, length);
  _exit(1);
}

int OnIoError(void*) {
  EndForLostDisplay(true);
}

// Xlib's own handler ends the process on any protocol error too (a window destroyed by another
// client); SDL sets its own around the requests that may fail on purpose and puts this one
// back after them, so what reaches it is fatal.
int OnProtocolError(void*, void*) {
  EndForLostDisplay(false);
}

void Append(char* buffer, size_t size, size_t& at, std::string_view text) {
  const size_t room = size - 1 - at;
  const size_t take = text.size() < room ? text.size() : room;
  std::memcpy(buffer + at, text.data(), take);
  at += take;
}

}  // namespace

size_t LostDisplayLine(std::string_view display, bool connectionLost, char* buffer, size_t size) {
  if (size == 0) return 0;
  size_t at = 0;
  Append(buffer, size, at,
         connectionLost ? "kelvaro: lost the connection to the X display "
                        : "kelvaro: the X display ");
  Append(buffer, size, at, display.empty() ? "(unnamed)" : display);
  if (!connectionLost) Append(buffer, size, at, " refused the window's requests");
  // The line end is kept even when the name had to be cut.
  if (at == size - 1) --at;
  buffer[at++] = '\n';
  buffer[at] = '\0';
  return at;
}

void WatchXConnection() {
  // Loaded here, before SDL loads it for the window, so that the handlers are in place before
  // the first request: SDL's own load then finds this one.
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (x11 == nullptr) return;
  std::strncpy(displayName, name, sizeof displayName - 1);
  if (reportFd < 0) reportFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  using SetIo = IoErrorHandler (*)(IoErrorHandler);
  using SetError = ErrorHandler (*)(ErrorHandler);
  if (auto* setIo = reinterpret_cast<SetIo>(dlsym(x11, "XSetIOErrorHandler"))) setIo(OnIoError);
  if (auto* setError = reinterpret_cast<SetError>(dlsym(x11, "XSetErrorHandler"))) {
    setError(OnProtocolError);
  }
  // Kept loaded: the handlers live in it.
}

bool OnUnmanagedX(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  // Xlib as SDL loaded it, as above: the program does not link it.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return false;
  const auto find = [x11](const char* name) { return dlsym(x11, name); };
  const auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(find("XInternAtom"));
  const auto getProperty =
      reinterpret_cast<decltype(&XGetWindowProperty)>(find("XGetWindowProperty"));
  const auto xFree = reinterpret_cast<decltype(&XFree)>(find("XFree"));
  const auto sync = reinterpret_cast<decltype(&XSync)>(find("XSync"));
  const auto setErrorHandler =
      reinterpret_cast<decltype(&XSetErrorHandler)>(find("XSetErrorHandler"));
  const auto rootWindow =
      reinterpret_cast<decltype(&XDefaultRootWindow)>(find("XDefaultRootWindow"));
  dlclose(x11);
  if (!internAtom || !getProperty || !xFree || !sync || !setErrorHandler || !rootWindow) {
    return false;
  }
  Display* display = info.info.x11.display;
  // The manager names a window of its own on the root, which names itself in turn; a name left
  // behind by one that has gone points at no window, which must not end the process.
  const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  const auto named = [&](::Window on) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    ::Window found = None;
    if (getProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                    &value) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
      found = *reinterpret_cast<::Window*>(value);
    }
    if (value != nullptr) xFree(value);
    return found;
  };
  sync(display, False);
  const XErrorHandler previous = setErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const ::Window manager = named(rootWindow(display));
  const bool runs = manager != None && named(manager) == manager;
  sync(display, False);
  setErrorHandler(previous);
  return !runs;
}

}  // namespace kelvaro::platform::sdl
