// What the window shows and when, without SDL: the 4:3 picture's place in the drawable, the
// size it is scaled to and the default window size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "pc/vga.h"

namespace kelvaro::platform::sdl {

// The window's smallest size and the unit of its default size: the screen's width at 4:3.
constexpr int WindowUnitWidth = pc::Vga::ScreenWidth;
constexpr int WindowUnitHeight = pc::Vga::ScreenWidth * 3 / 4;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle in a drawable of width x height, centred (black bars around it).
inline Rect PictureRect(int width, int height) {
  Rect r;
  if (width <= 0 || height <= 0) return r;
  if (static_cast<int64_t>(width) * 3 <= static_cast<int64_t>(height) * 4) {
    r.w = width;
    r.h = static_cast<int>((static_cast<int64_t>(width) * 3 + 2) / 4);
  } else {
    r.h = height;
    r.w = static_cast<int>((static_cast<int64_t>(height) * 4 + 1) / 3);
  }
  r.w = std::min(r.w, width);
  r.h = std::min(r.h, height);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

// The size our nearest-neighbour scaler makes the picture for its rectangle. A software renderer
// gets the whole rectangle, so it only copies; an accelerated one gets the largest whole multiple
// of the screen's size that fits (never below 1x) and scales the rest of the way with linear
// filtering, which keeps the pixels' edges sharp. Scanlines make a picture of sourceHeight lines
// of their own.
struct PictureSize {
  int w = 0, h = 0;
  bool operator==(const PictureSize&) const = default;
};
inline PictureSize ScaledPictureSize(const Rect& picture, bool softwareRenderer,
                                     int height = pc::Vga::ScreenHeight) {
  if (softwareRenderer) return {std::max(1, picture.w), std::max(1, picture.h)};
  constexpr int width = pc::Vga::ScreenWidth;
  return {width * std::max(1, picture.w / width), height * std::max(1, picture.h / height)};
}

// Whether an OpenGL renderer string names a rasteriser that runs on the processor (Mesa's, as
// on machines without a GPU): there, drawing the picture through OpenGL costs far more than
// SDL's software renderer, which only copies it.
inline bool IsSoftwareRasteriser(std::string_view glRenderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
    if (glRenderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

// The default window: the largest whole multiple of the window's unit that leaves a tenth of the
// usable desktop free in each direction; never smaller than the unit.
inline int DefaultWindowScale(int usableWidth, int usableHeight) {
  const int byWidth = usableWidth * 9 / 10 / WindowUnitWidth;
  const int byHeight = usableHeight * 9 / 10 / WindowUnitHeight;
  return std::max(1, std::min(byWidth, byHeight));
}

}  // namespace kelvaro::platform::sdl
