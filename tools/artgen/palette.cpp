// One palette for the logo and the picture: smooth ramps, each from near black to a bright end,
// so that every fade passes through colours the eye expects.
#include <initializer_list>
#include <utility>

#include "art.h"

namespace kelvaro::artgen {
namespace {

using Key = std::pair<double, Colour6>;

// Fills the ramp's entries along straight lines between neighbouring keys. It needs at least two
// keys, their positions rising strictly from 0 to 1, since the distance between neighbours is a
// divisor.
void FillRamp(std::array<Colour6, 256>& palette, const Ramp& ramp,
              std::initializer_list<Key> keys) {
  const std::vector<Key> k(keys);
  for (int i = 0; i < ramp.count; ++i) {
    // t runs from 0 at the first entry to 1 at the last, so both ends get their key colours
    // exactly; a ramp of one entry takes the first key and avoids dividing by zero.
    const double t = ramp.count == 1 ? 0 : double(i) / (ramp.count - 1);
    // j becomes the segment that holds t and stops at the last but one key, so k[j + 1] exists. In
    // the Dark ramp t = 0.75 gives j = 1 and f = 0.5, so red is 10 + 20 * 0.5 = 20.
    size_t j = 0;
    while (j + 2 < k.size() && t > k[j + 1].first) ++j;
    const double span = k[j + 1].first - k[j].first;
    const double f = std::clamp((t - k[j].first) / span, 0.0, 1.0);
    const Colour6 a = k[j].second, b = k[j + 1].second;
    palette[ramp.first + i] = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
  }
}

}  // namespace

// Components are fractions on a 0 to 63 scale, not yet rounded; entries that no ramp covers stay
// black.
std::array<Colour6, 256> MakePalette() {
  std::array<Colour6, 256> p{};
  p[0] = {0, 0, 0};
  FillRamp(p, ramps::Dark, {{0, {2, 1, 6}}, {0.5, {10, 8, 20}}, {1, {30, 29, 40}}});
  FillRamp(p, ramps::Sky,
           {{0, {0, 0, 4}},
            {0.22, {3, 1, 14}},
            {0.45, {11, 3, 26}},
            {0.65, {26, 5, 35}},
            {0.8, {44, 9, 38}},
            {0.92, {59, 24, 34}},
            {1, {63, 46, 30}}});
  FillRamp(p, ramps::Sun,
           {{0, {30, 2, 18}},
            {0.3, {54, 6, 26}},
            {0.55, {63, 24, 16}},
            {0.8, {63, 46, 8}},
            {1, {63, 63, 42}}});
  FillRamp(p, ramps::ChromeBlue,
           {{0, {1, 2, 10}},
            {0.3, {5, 12, 32}},
            {0.6, {16, 32, 54}},
            {0.82, {38, 50, 63}},
            {1, {63, 63, 63}}});
  FillRamp(p, ramps::ChromeGold,
           {{0, {6, 2, 1}},
            {0.25, {20, 8, 3}},
            {0.5, {40, 21, 5}},
            {0.75, {56, 38, 11}},
            {1, {63, 62, 46}}});
  FillRamp(p, ramps::Grid,
           {{0, {1, 0, 4}},
            {0.2, {4, 0, 11}},
            {0.4, {11, 1, 22}},
            {0.6, {28, 3, 40}},
            {0.78, {50, 8, 52}},
            {0.9, {62, 30, 60}},
            {1, {63, 58, 63}}});
  FillRamp(p, ramps::Mountain,
           {{0, {1, 1, 5}},
            {0.25, {4, 3, 13}},
            {0.5, {9, 6, 22}},
            {0.72, {20, 10, 33}},
            {0.88, {38, 16, 42}},
            {1, {60, 34, 44}}});
  FillRamp(p, ramps::Cyan,
           {{0, {0, 3, 8}}, {0.35, {2, 14, 26}}, {0.65, {8, 34, 46}}, {1, {46, 63, 63}}});
  FillRamp(p, ramps::White, {{0, {6, 6, 12}}, {0.6, {36, 38, 48}}, {1, {63, 63, 63}}});
  return p;
}

}  // namespace kelvaro::artgen
