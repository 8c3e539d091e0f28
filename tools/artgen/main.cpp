// kelvaro-artgen: draws the intro's logo and background picture and writes them as indexed PNGs
// with one shared palette. With --preview it also writes composed frames to look at.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "art.h"
#include "pack.h"

namespace kelvaro {
namespace {

using artgen::Image;

// Rounds MakePalette's floating-point colours to whole DAC levels, red, green and blue side by
// side, so entry i starts at byte 3 * i. This is the form Png fades and widens.
std::array<uint8_t, PaletteBytes> Palette6() {
  const auto colours = artgen::MakePalette();
  std::array<uint8_t, PaletteBytes> p{};
  for (int i = 0; i < 256; ++i) {
    // lround gives a long and std::clamp wants one type for all three arguments, hence 0l and 63l.
    // The clamp comes before the cast, where a level of -1 would otherwise turn into 255.
    p[3 * i] = uint8_t(std::clamp(std::lround(colours[i].r), 0l, 63l));
    p[3 * i + 1] = uint8_t(std::clamp(std::lround(colours[i].g), 0l, 63l));
    p[3 * i + 2] = uint8_t(std::clamp(std::lround(colours[i].b), 0l, 63l));
  }
  return p;
}

// The palette on its way to white (towards > 0) or black (towards < 0), as a fade passes.
platform::Rgb8Palette Png(const std::array<uint8_t, PaletteBytes>& p, double towards = 0) {
  platform::Rgb8Palette out;
  for (size_t i = 0; i < out.size(); ++i) {
    const double v = p[i];
    // The fade is worked out in DAC levels, where full white is 63, and widened to 8 bits
    // afterwards. A level of 20 becomes 20 + 43 * 0.5 = 41.5, rounded to 42, at towards 0.5, and
    // 20 * 0.5 = 10 at -0.5.
    const double faded = towards >= 0 ? v + (63 - v) * towards : v * (1 + towards);
    out[i] = pack::EightBit(uint8_t(std::lround(faded)));
  }
  return out;
}

void Write(const std::filesystem::path& path, const Image& image,
           const platform::Rgb8Palette& palette, bool transparentZero) {
  pack::WriteFileAtomically(
      path.string(), platform::EncodePalettedPng(uint32_t(image.width), uint32_t(image.height),
                                                 image.pixels.data(), palette,
                                                 {.transparentZero = transparentZero}));
  std::cout << path.string() << "\n";
}

// The logo turned about (cx, cy), nearest texel, on a square whose corners lie 100 pixels from
// the centre, as the intro draws it.
Image Compose(const Image& background, const Image& logo, double degrees, int cx, int cy) {
  Image frame = background;
  const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  // Corners 100 pixels from the centre give a side of 100 * sqrt(2) = 141.4 pixels. The 142 steps
  // from texel 0 to 142 are spread over it, about 1.004 texels per pixel.
  const double scale = 142.0 / (100 * std::sqrt(2.0));
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const double dx = x - cx, dy = y - cy;
      // Works backwards from the frame's pixel to the logo's texel, so the turned logo has no
      // holes. Texel 71 is the middle of 0..142 and lands on (cx, cy).
      const long u = std::lround(71 + (dx * c + dy * s) * scale);
      const long v = std::lround(71 + (-dx * s + dy * c) * scale);
      // Image::At checks no bounds, so pixels outside the logo must be skipped before the lookup.
      if (u < 0 || v < 0 || u > 142 || v > 142) continue;
      if (const uint8_t texel = logo.At(int(u), int(v))) frame.At(x, y) = texel;
    }
  }
  return frame;
}

Image StaticFrame(const Image& background, const Image& logo) {
  Image frame = background;
  // The logo covers x 89..231 and y 29..171, inside a 320x200 background. Texels of 0 leave the
  // background showing.
  for (int y = 0; y < LogoSize; ++y)
    for (int x = 0; x < LogoSize; ++x)
      if (logo.At(x, y)) frame.At(89 + x, 29 + y) = logo.At(x, y);
  return frame;
}

// The middle of the frame at 2x, as at the top of the zoom pulse.
Image Zoomed(const Image& frame) {
  Image out(frame.width, frame.height);
  // For a 320x200 frame this reads x 80..239 and y 50..149, each source pixel filling a 2x2 block.
  // The fixed offsets suit that frame size alone.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.At(x, y) = frame.At(80 + x / 2, 50 + y / 2);
  return out;
}

Image Enlarged(const Image& image, int factor) {
  Image out(image.width * factor, image.height * factor);
  // The integer division repeats each pixel factor times in both directions, so no index is
  // blended with another.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.At(x, y) = image.At(x / factor, y / factor);
  return out;
}

}  // namespace
}  // namespace kelvaro

using namespace kelvaro;

int main(int argc, char** argv) {
  const std::string usage = "usage: kelvaro-artgen [--preview] DIR";
  const bool preview = argc == 3 && std::string(argv[1]) == "--preview";
  if (!(argc == 2 || preview)) {
    std::cerr << usage << "\n";
    return 2;
  }
  // The folder is the last argument with or without --preview.
  const std::filesystem::path dir = argv[argc - 1];
  try {
    std::filesystem::create_directories(dir);
    const auto palette = Palette6();
    const Image logo = artgen::MakeLogo();
    const Image background = artgen::MakeBackground();
    if (!preview) {
      Write(dir / "logo.png", logo, Png(palette), true);
      Write(dir / "background.png", background, Png(palette), false);
      return 0;
    }
    Write(dir / "logo-3x.png", Enlarged(logo, 3), Png(palette), true);
    Write(dir / "background-2x.png", Enlarged(background, 2), Png(palette), false);
    const Image still = StaticFrame(background, logo);
    Write(dir / "frame-static-2x.png", Enlarged(still, 2), Png(palette), false);
    for (const double degrees : {20.0, 45.0, 110.0}) {
      const Image frame =
          Compose(background, logo, degrees, degrees > 50 ? 196 : 128, degrees > 50 ? 118 : 84);
      const std::string name = "frame-" + std::to_string(int(degrees));
      Write(dir / (name + "-2x.png"), Enlarged(frame, 2), Png(palette), false);
      // Zoomed keeps the middle of the frame, so the logo is centred on (160, 100) here and not
      // where the plain frame has it.
      Write(dir / (name + "-zoom-2x.png"),
            Enlarged(Zoomed(Compose(background, logo, degrees, 160, 100)), 2), Png(palette), false);
    }
    for (const double f : {0.5, -0.5}) {
      Write(dir / (f > 0 ? "fade-white-half.png" : "fade-black-half.png"), Enlarged(still, 2),
            Png(palette, f), false);
    }
  } catch (const std::exception& error) {
    std::cerr << "kelvaro-artgen: " << error.what() << "\n";
    return 2;
  }
  return 0;
}
