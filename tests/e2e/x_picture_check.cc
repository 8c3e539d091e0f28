// Looks at what a top-level X window shows: whether the intro's picture is there. Usage:
// x_picture_check TITLE DATAFILE. Prints "distinct=N picture=P": the number of distinct colours
// in the window, and the share of its pixels (in percent) whose colour is one of the data file's
// palette colours to within a sixel's precision, dark colours left out, as the window's own
// background is dark. Waits up to 20 s for the window; status 0 when looked at, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "intro/data_file.h"
#include "pc/vga.h"
#include "x_find_window.h"

namespace {

using e2e::FindByTitle;

constexpr int ToleranceLevels = 12;  // sixel colours are in percent, and quantised
constexpr int DarkLevels = 40;       // at or below in every component: not counted

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

using Rgb = std::array<int, 3>;

bool Dark(const Rgb& c) {
  return c[0] <= DarkLevels && c[1] <= DarkLevels && c[2] <= DarkLevels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TITLE DATAFILE\n", argv[0]);
    return 1;
  }
  std::ifstream data(argv[2], std::ios::binary);
  std::array<unsigned char, kelvaro::PaletteBytes> table{};
  data.seekg(kelvaro::PaletteOffset);
  if (!data.read(reinterpret_cast<char*>(table.data()), table.size())) {
    std::fprintf(stderr, "x_picture_check: no palette in %s\n", argv[2]);
    return 1;
  }
  std::vector<Rgb> palette;
  for (int i = 0; i < 256; ++i) {
    Rgb c;
    for (int k = 0; k < 3; ++k) c[k] = kelvaro::pc::VgaDac::To8Bit(table[i * 3 + k]);
    if (!Dark(c)) palette.push_back(c);
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  // A window found before it is mapped cannot be read yet: its errors are not fatal here.
  XSetErrorHandler(IgnoreErrors);
  XImage* image = nullptr;
  XWindowAttributes attributes{};
  for (int i = 0; i < 200 && image == nullptr; ++i) {
    const Window window = FindByTitle(display, DefaultRootWindow(display), argv[1]);
    if (window != 0 && XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
      image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    }
    if (image == nullptr) usleep(100'000);
  }
  if (image == nullptr) {
    std::fprintf(stderr, "x_picture_check: no window titled %s to look at\n", argv[1]);
    return 1;
  }
  std::set<unsigned long> distinct;
  long matched = 0;
  const long pixels = static_cast<long>(attributes.width) * attributes.height;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      distinct.insert(pixel);
      const Rgb c{static_cast<int>((pixel & image->red_mask) >> 16),
                  static_cast<int>((pixel & image->green_mask) >> 8),
                  static_cast<int>(pixel & image->blue_mask)};
      if (Dark(c)) continue;
      for (const Rgb& p : palette) {
        if (std::abs(p[0] - c[0]) <= ToleranceLevels && std::abs(p[1] - c[1]) <= ToleranceLevels &&
            std::abs(p[2] - c[2]) <= ToleranceLevels) {
          ++matched;
          break;
        }
      }
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  std::printf("distinct=%zu picture=%ld\n", distinct.size(), matched * 100 / pixels);
  return 0;
}
