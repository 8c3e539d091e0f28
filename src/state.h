// The program-wide state every subsystem works on, and the helpers they share.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvaro {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int LogoSize = 143;

constexpr int FrameBytes = ScreenWidth * ScreenHeight;  // 64000
constexpr int LogoBytes = LogoSize * LogoSize;          // 20449
constexpr int PaletteBytes = 256 * 3;                   // 768

// A 320x200 picture of palette indices, row by row: pixel (x, y) is byte y * 320 + x.
using Frame = uint8_t*;

// 256 (red, green, blue) entries in the DAC's 6-bit scale, entry 0 first.
using Palette = std::array<uint8_t, PaletteBytes>;

// 143x143 palette indices column by column: texel (u, v) is byte u * 143 + v; 0 is transparent.
using LogoImage = std::array<uint8_t, LogoBytes>;

struct IntroState {
  int16_t angle;
  int16_t centerX;
  int16_t centerY;
  int16_t velocityX;
  int16_t velocityY;
  int16_t zoomLevel;
  uint8_t zoomShrinking;
  uint8_t lastKey;
};

extern Frame workFrame;
extern Frame backgroundFrame;
extern LogoImage logoImage;
extern Palette currentPalette;
extern Palette targetPalette;
extern IntroState introState;

// Sets the program-wide state of every module, the graphics layer's included, to what the start
// of a process gives; lets tests run the intro again.
void ResetProgramState();

// Nearest integer, exact halves to the even neighbour (the default FPU rounding mode),
// on an extended-precision value.
inline int32_t RoundHalfEven(long double value) {
  return static_cast<int32_t>(std::lrintl(value));
}

// The value rounded to the extended format's 64-bit significand, to nearest. Where long double
// is that format (x86) it already is; where it is wider (WebAssembly's 113 bits) a result must
// be brought down to it wherever the next step's ties depend on its last bits.
inline long double ToExtended(long double value) {
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    return value;
  } else {
    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent);
    return std::ldexp(std::nearbyint(std::ldexp(fraction, 64)), exponent - 64);
  }
}

}  // namespace kelvaro
