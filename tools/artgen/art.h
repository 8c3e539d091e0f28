// Shared pieces of the artwork generator: the palette's ramps, pictures of palette indices,
// a deterministic random source, value noise, ordered dithering and distance functions.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "state.h"

namespace kelvaro::artgen {

struct Colour6 {
  double r, g, b;  // DAC levels 0..63, rounded when the palette is written
};

// A run of palette entries from dark to light.
struct Ramp {
  int first;
  int count;
  // Entry for a level 0..1, clamped.
  int At(double level) const {
    const int step = static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * (count - 1)));
    return first + step;
  }
  // Entry for a level 0..1 with ordered dithering between neighbouring entries.
  int Dithered(double level, double threshold) const {
    const double position = std::clamp(level, 0.0, 1.0) * (count - 1);
    const int below = static_cast<int>(std::floor(position));
    const int step = std::min(count - 1, below + (position - below > threshold ? 1 : 0));
    return first + step;
  }
  int Last() const { return first + count - 1; }
};

// Index 0 is black and, in the logo, transparent; no ramp uses it.
namespace ramps {
constexpr Ramp Dark{1, 15};          // outline (entry 1), extrusion, shadows
constexpr Ramp Sky{16, 48};          // deep space to the glow over the horizon
constexpr Ramp Sun{64, 32};          // crimson to white-hot yellow
constexpr Ramp ChromeBlue{96, 32};   // the sky in chrome: navy to white
constexpr Ramp ChromeGold{128, 32};  // the earth in chrome: umber to pale gold
constexpr Ramp Grid{160, 32};        // the floor, and its neon lines
constexpr Ramp Mountain{192, 32};    // silhouettes with a rim of sunset light
constexpr Ramp Cyan{224, 16};        // gems, the ringed planet
constexpr Ramp White{240, 16};       // stars
}  // namespace ramps

constexpr int OutlineIndex = 1;

std::array<Colour6, 256> MakePalette();

// Palette indices row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  Image(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint8_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
  uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

Image MakeLogo();        // 143x143, 0 where transparent
Image MakeBackground();  // 320x200

// SplitMix64: the same numbers on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint64_t state_;
};

inline double Hash2(int x, int y, uint32_t seed) {
  uint64_t h = uint64_t(uint32_t(x)) * 0x8DA6B343ull ^ uint64_t(uint32_t(y)) * 0xD8163841ull ^
               uint64_t(seed) * 0xCB1AB31Full;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

inline double Smooth(double t) {
  return t * t * (3 - 2 * t);
}

// Value noise in 0..1.
inline double Noise(double x, double y, uint32_t seed) {
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = Smooth(x - x0), fy = Smooth(y - y0);
  const double a = Hash2(x0, y0, seed), b = Hash2(x0 + 1, y0, seed);
  const double c = Hash2(x0, y0 + 1, seed), d = Hash2(x0 + 1, y0 + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

inline double Fbm(double x, double y, uint32_t seed, int octaves = 5) {
  double sum = 0, amplitude = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * Noise(x, y, seed + 101 * i);
    norm += amplitude;
    x *= 2.03;
    y *= 2.03;
    amplitude *= 0.5;
  }
  return sum / norm;
}

// 4x4 Bayer threshold in 0..1 (exclusive), for ordered dithering as the old paint programs did.
inline double Bayer(int x, int y) {
  static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (m[y & 3][x & 3] + 0.5) / 16.0;
}

struct Vec {
  double x, y;
};
inline Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec operator*(Vec a, double s) {
  return {a.x * s, a.y * s};
}
inline double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y;
}
inline double Length(Vec a) {
  return std::sqrt(Dot(a, a));
}

// Signed distances (negative inside), y downward.
inline double SdBox(Vec p, double x0, double y0, double x1, double y1) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double qx = std::abs(p.x - cx) - (x1 - x0) / 2, qy = std::abs(p.y - cy) - (y1 - y0) / 2;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0);
}

// A rectangle with its own radius per corner: top-left, top-right, bottom-right, bottom-left.
inline double SdRoundBox(Vec p, double x0, double y0, double x1, double y1,
                         std::array<double, 4> r) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double px = p.x - cx, py = p.y - cy;
  const double radius = px < 0 ? (py < 0 ? r[0] : r[3]) : (py < 0 ? r[1] : r[2]);
  const double qx = std::abs(px) - (x1 - x0) / 2 + radius;
  const double qy = std::abs(py) - (y1 - y0) / 2 + radius;
  const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
  return std::min(std::max(qx, qy), 0.0) + std::sqrt(ox * ox + oy * oy) - radius;
}

// The band of width t just inside a rounded box: the outline of a letter bowl.
inline double SdRoundFrame(Vec p, double x0, double y0, double x1, double y1,
                           std::array<double, 4> r, double t) {
  std::array<double, 4> inner;
  for (int i = 0; i < 4; ++i) inner[i] = std::max(r[i] - t, 0.0);
  return std::max(SdRoundBox(p, x0, y0, x1, y1, r),
                  -SdRoundBox(p, x0 + t, y0 + t, x1 - t, y1 - t, inner));
}

// A bar of width t from a to b with square ends.
inline double SdBar(Vec p, Vec a, Vec b, double t) {
  const Vec d = b - a;
  const double len = Length(d);
  const Vec u = d * (1 / len);
  const Vec q = p - a;
  const double along = Dot(q, u), across = q.x * -u.y + q.y * u.x;
  const double ax = std::abs(along - len / 2) - len / 2, ay = std::abs(across) - t / 2;
  const double ox = std::max(ax, 0.0), oy = std::max(ay, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(ax, ay), 0.0);
}

inline double Union(double a, double b) {
  return std::min(a, b);
}
inline double Cut(double a, double b) {
  return std::max(a, -b);
}
inline double Intersect(double a, double b) {
  return std::max(a, b);
}

}  // namespace kelvaro::artgen
