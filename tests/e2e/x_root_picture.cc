// Looks at the whole X screen, as a person in front of it sees it: where the picture lies in the
// black around it and what its corners show. Usage: x_root_picture. Prints
//   screen=W H box=X Y W H corners=TL TR BL BR blend=N
// the screen's size, the smallest box that holds every pixel that is not black, the colours
// (RRGGBB) two pixels inside each of the box's corners, and the widest run of pixels between
// two quadrants (the middle of the box's upper half, across; of its left half, down) that is
// neither quadrant's colour: a picture scaled sharply has none or one. Status 1 without a
// screen or with nothing but black on it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Inset = 2;

struct Grab {
  XImage* image;
  unsigned long Rgb(int x, int y) const { return XGetPixel(image, x, y) & 0xFFFFFF; }
};

// The longest run of pixels, from (x, y) on in steps of (dx, dy) for `length` pixels, that are
// neither `before` nor `after`.
int WidestBlend(const Grab& grab, int x, int y, int dx, int dy, int length, unsigned long before,
                unsigned long after) {
  int widest = 0, run = 0;
  for (int i = 0; i < length; ++i, x += dx, y += dy) {
    const unsigned long c = grab.Rgb(x, y);
    run = c == before || c == after ? 0 : run + 1;
    widest = std::max(widest, run);
  }
  return widest;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_root_picture: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  const int width = attributes.width, height = attributes.height;
  const Grab grab{XGetImage(display, root, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap)};
  if (grab.image == nullptr) {
    std::fprintf(stderr, "x_root_picture: the screen cannot be read\n");
    return 1;
  }
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (grab.Rgb(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) {
    std::fprintf(stderr, "x_root_picture: the screen is black\n");
    return 1;
  }
  const int w = right - left + 1, h = bottom - top + 1;
  const unsigned long tl = grab.Rgb(left + Inset, top + Inset);
  const unsigned long tr = grab.Rgb(right - Inset, top + Inset);
  const unsigned long bl = grab.Rgb(left + Inset, bottom - Inset);
  const unsigned long br = grab.Rgb(right - Inset, bottom - Inset);
  const int blend = std::max(WidestBlend(grab, left, top + h / 4, 1, 0, w, tl, tr),
                             WidestBlend(grab, left + w / 4, top, 0, 1, h, tl, bl));
  std::printf("screen=%d %d box=%d %d %d %d corners=%06lx %06lx %06lx %06lx blend=%d\n", width,
              height, left, top, w, h, tl, tr, bl, br, blend);
  XDestroyImage(grab.image);
  XCloseDisplay(display);
  return 0;
}
