// The program-wide state every subsystem works on, and the helpers they share.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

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

}  // namespace kelvaro
