// Finds a top-level X window by its title and sends it a key press or the window manager's
// close request, as a user at the window would, or destroys it as another client may; or prints
// its size, WIDTHxHEIGHT.
// Usage: x_window_poke TITLE key KEYSYM | close | destroy | kill | size
// Waits up to 20 s for the window; exit status 0 when sent, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "x_find_window.h"

namespace {

using e2e::FindByTitle;

// The window may be gone the moment it has read the key; that is not a failure of the sender.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

bool IsShown(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// Milliseconds, as an X server stamps its events. A press and its release stamped alike
// (CurrentTime is 0 for both) read to SDL as an auto-repeat when a second press of the same key
// is queued behind the release: the second press then comes as a repeat.
Time NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Time>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

void SendKey(Display* display, Window window, KeySym keysym) {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XKeyEvent key{};
  key.display = display;
  key.window = window;
  key.root = DefaultRootWindow(display);
  key.subwindow = None;
  key.time = NowMs();
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(display, keysym);
  key.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
  XFlush(display);
  usleep(50'000);
  key.time = NowMs();
  key.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
}

void SendClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TITLE key KEYSYM | close | destroy | kill | size\n", argv[0]);
    return 2;
  }
  const std::string action = argv[2];
  if ((action == "key" && argc != 4) ||
      (action != "key" && action != "close" && action != "destroy" && action != "kill" &&
       action != "size")) {
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_window_poke: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  Window window = 0;
  for (int tries = 0; tries < 200 && window == 0; ++tries) {
    window = FindByTitle(display, DefaultRootWindow(display), argv[1]);
    if (window != 0 && !IsShown(display, window)) window = 0;
    if (window == 0) usleep(100'000);
  }
  if (window == 0) {
    std::fprintf(stderr, "x_window_poke: no window titled %s\n", argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  if (action == "key") {
    const KeySym keysym = XStringToKeysym(argv[3]);
    if (keysym == NoSymbol) return 2;
    SendKey(display, window, keysym);
  } else if (action == "close") {
    SendClose(display, window);
  } else if (action == "size") {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    std::printf("%dx%d\n", attributes.width, attributes.height);
  } else if (action == "destroy") {
    XDestroyWindow(display, window);
  } else {
    XKillClient(display, window);  // as xkill does: the server drops the window's client
  }
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}
