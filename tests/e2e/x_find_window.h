// A top-level X window found by its title, for the end-to-end tests' X clients.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

namespace e2e {

// The first window at or below `under` whose name is `title`, or 0.
inline Window FindByTitle(Display* display, Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) != 0 && name != nullptr) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return under;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      found = FindByTitle(display, children[i], title);
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

}  // namespace e2e
