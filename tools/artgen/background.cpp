// The picture behind the logo: a sunset over a neon grid plain, seen from low down. A striped
// sun sits on the horizon behind the emblem, ridges stand against it, a ringed planet and a
// small moon hang in a star-filled sky, and the grid runs out towards the viewer.
#include "art.h"

namespace kelvaro::artgen {
namespace {

// Several formulas below use 160 and 100 as the middle of the picture, so they are tied to a size
// of 320x200.
constexpr int Width = ScreenWidth, Height = ScreenHeight;
// Rows 0 to 139 are sky, row 140 is the bright horizon line and the floor starts at row 141.
constexpr int HorizonY = 140;
constexpr double SunX = 160, SunRadius = 86;
constexpr double Focal = 330;  // floor perspective

double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// Gentle darkening towards the corners, as on a curved screen.
double Vignette(int x, int y) {
  const double dx = (x - 160) / 160.0, dy = (y - 100) / 100.0;
  // Subtracting 0.25 leaves the middle untouched. In the top left corner the sum is 0.7 + 0.6 -
  // 0.25 = 1.05, clamped to 1, which gives the darkest factor, 0.78.
  return 1 - 0.22 * Clamp01(dx * dx * 0.7 + dy * dy * 0.6 - 0.25);
}

double SkyLevel(int x, int y) {
  // Runs from 0 at the top to just under 1. The power in the next step keeps the upper sky dark:
  // halfway down the base level is about 0.23.
  const double h = double(y) / HorizonY;
  double level = 0.04 + 0.86 * std::pow(h, 2.2);
  const double dx = (x - SunX) / 1.6, dy = double(y - HorizonY);
  const double toSun = std::sqrt(dx * dx + dy * dy);
  level += 0.32 * std::exp(-toSun / 55) * (0.5 + 0.5 * h);
  // A violet nebula drifting across the upper sky.
  const double cloud = Fbm(x / 70.0 + 3, y / 34.0, 11);
  const double wisps = Fbm(x / 22.0, y / 12.0, 23);
  // Noise below 0.46 adds nothing, which leaves gaps between the clouds, and 1 - h fades them out
  // towards the horizon.
  level += 0.24 * Clamp01((cloud - 0.46) * 3.2) * (0.6 + 0.6 * wisps) * (1 - h);
  return level * Vignette(x, y);
}

// The sun: white-hot at the top, crimson at the horizon, cut by widening bands.
bool SunPixel(int x, int y, int* index) {
  const double dx = x + 0.5 - SunX, dy = y + 0.5 - HorizonY;
  // Leaves the upper half of the disc. Inside it u can't fall below 0, which the fractional power
  // of u relies on.
  if (dy > 0 || dx * dx + dy * dy > SunRadius * SunRadius) return false;
  const double u = 1 + dy / SunRadius;  // 0 at the top, 1 at the horizon
  struct Band {
    double at, height;
  };
  static constexpr Band bands[] = {{0.5, 1.4},  {0.6, 2.0}, {0.69, 2.6}, {0.77, 3.2},
                                   {0.84, 3.8}, {0.9, 4.4}, {0.96, 5.0}};
  for (const Band& band : bands) {
    // A gap returns false, so what was painted earlier shows through. The first band is centred at
    // y = 97 and 1.4 high, which takes in the centres of rows 96 and 97.
    if (std::abs(u - band.at) * SunRadius < band.height / 2) return false;
  }
  const double rim = std::sqrt(dx * dx + dy * dy) / SunRadius;
  const double level = 1.0 - 0.8 * std::pow(u, 1.1) - 0.1 * std::pow(rim, 6);
  *index = ramps::Sun.Dithered(level, Bayer(x, y));
  return true;
}

// Ridged noise along x: sharp peaks.
double Ridge(double x, uint32_t seed) {
  double sum = 0, amplitude = 0.5, f = 1;
  for (int i = 0; i < 5; ++i) {
    const double n = Noise(x * f, 0.5, seed + 13 * i);
    // Folding the noise about 0.5 turns its smooth crossings into creases, which become the peaks.
    // The amplitudes add up to about 0.97, so the sum stays below 1.
    sum += amplitude * (1 - std::abs(2 * n - 1));
    amplitude *= 0.5;
    f *= 2.1;
  }
  return sum;
}

// One mountain range. Top gives its crest as a screen row, smaller being higher up; the envelope
// scales the height and base lifts the whole range above the horizon.
struct RidgeLayer {
  uint32_t seed;
  double scale, base, height, dark, light;
  double (*envelope)(double x);
  double Top(double x) const {
    return HorizonY - base - height * envelope(x) * Ridge(x / scale, seed);
  }
};

double FarEnvelope(double x) {
  return 0.35 + 0.65 * std::pow(Clamp01(std::abs(x - SunX) / 140), 1.2);
}
double NearEnvelope(double x) {
  // Zero within 60 pixels of the sun's centre, which keeps the near range from covering the middle
  // of the sun.
  return std::pow(Clamp01((std::abs(x - SunX) - 60) / 100), 1.4);
}

bool RidgePixel(const RidgeLayer& layer, int x, int y, int* index) {
  const double top = layer.Top(x + 0.5);
  if (y + 0.5 < top) return false;
  // 0 at the crest and 1 at the horizon. The minimum of 1 in the divisor avoids dividing by almost
  // nothing where the range is flat.
  const double depth = (y + 0.5 - top) / std::max(1.0, HorizonY - top);
  // Rim light on the slopes that face the sun, strongest at the crest.
  const double slope = layer.Top(x + 1.5) - layer.Top(x - 0.5);
  // Rows count downward, so a positive slope descends to the right, which faces the sun when x
  // lies left of it.
  const double facing = (x < SunX ? slope : -slope);
  const double crest = std::exp(-(y + 0.5 - top) / 1.6);
  const double strata = 0.05 * (Fbm(x / 6.0, y / 2.5, layer.seed + 5) - 0.5);
  double level = layer.dark + (layer.light - layer.dark) * (0.25 + 0.75 * depth * depth);
  level += crest * (0.25 + 0.35 * Clamp01(facing * 0.6)) + strata;
  level *= Vignette(x, y);
  *index = ramps::Mountain.Dithered(level, Bayer(x, y));
  return true;
}

int FloorPixel(int x, int y) {
  // Rows above HorizonY would give a negative distance. From row 141 to row 199, z falls from 5280
  // to about 133.
  const double dy = y + 0.5 - HorizonY;
  const double z = Focal * 24 / dy;  // distance along the floor
  const double worldX = (x + 0.5 - SunX) * z / Focal;
  const double pixelsPerZ = dy * dy / (Focal * 24);
  const double pixelsPerX = Focal / z;
  const double rowSpacing = 26, columnSpacing = 13;
  // Distance to the nearest line as a fraction of the spacing, -0.5 to 0.5. Multiplied by the gap
  // it becomes pixels, so line width can be set in pixels.
  const double zPhase = z / rowSpacing - std::round(z / rowSpacing);
  const double xPhase = worldX / columnSpacing - std::round(worldX / columnSpacing);
  const double rowGap = rowSpacing * pixelsPerZ, columnGap = columnSpacing * pixelsPerX;
  const double width = 0.5 + 0.8 * Clamp01(dy / 60);
  // Lines closer together than a few pixels melt into the haze instead of into a solid band.
  const double row = Clamp01(1 - std::abs(zPhase) * rowGap / width) * Clamp01((rowGap - 2) / 5);
  const double column =
      Clamp01(1 - std::abs(xPhase) * columnGap / width) * Clamp01((columnGap - 1.5) / 4);
  // The larger of the two, not the sum, so crossings are no brighter than the lines themselves.
  const double line = std::max(row, column);
  const double haze = std::exp(-dy / 9);

  // The sun's reflection: thin broken streaks, one row each, in a column under the sun.
  const double spread = 26 + 0.55 * dy;
  const double reflection = std::exp(-std::pow((x + 0.5 - SunX) / spread, 2)) * std::exp(-dy / 45);
  // The hash depends on y alone, so it drops whole rows; the noise breaks the remaining ones into
  // streaks.
  const double streak = (Hash2(0, y, 41) > 0.35 ? 1.0 : 0.0) * Noise(x / 14.0 + y * 3.7, y, 43);
  if (line < 0.3 && reflection * streak > 0.22) {
    return ramps::Sun.Dithered(0.25 + 0.8 * reflection * streak, Bayer(x, y));
  }
  const double floor = 0.05 + 0.28 * haze + 0.05 * Fbm(x / 14.0, y / 4.0, 53) + 0.1 * reflection;
  const double near = Clamp01(dy / 50);
  const double level = floor + (0.55 + 0.42 * near - floor) * line;
  return ramps::Grid.Dithered(level * Vignette(x, y), Bayer(x, y));
}

void PaintStars(Image& picture) {
  // The fixed seed repeats the same stars on every run. An extra or missing draw in the loop would
  // change the stars after it.
  Random random(0x5CE7E);
  for (int i = 0; i < 260; ++i) {
    const int x = int(random.Uniform() * Width);
    const double yf = random.Uniform();
    // Squaring gathers the stars near the top, and the factor of 114 keeps y at 113 or less.
    const int y = int(yf * yf * (HorizonY - 26));
    const double bright = random.Uniform();
    const double fadeDown = 1 - double(y) / HorizonY;
    const int index = bright > 0.93 ? ramps::Cyan.At(0.6 + 0.4 * fadeDown)
                                    : ramps::White.At((0.15 + 0.85 * bright * bright) * fadeDown);
    picture.At(x, y) = uint8_t(std::max<int>(index, ramps::White.first));
  }
  // A few bright stars with flares.
  struct Flare {
    int x, y, arm;
  };
  static constexpr Flare flares[] = {{262, 58, 6},  {104, 14, 4}, {18, 96, 3},
                                     {300, 104, 3}, {210, 8, 5},  {74, 78, 3}};
  for (const Flare& f : flares) {
    for (int k = -f.arm; k <= f.arm; ++k) {
      const double level = 1 - std::abs(k) / double(f.arm + 1);
      for (const auto& [x, y] : {std::pair{f.x + k, f.y}, std::pair{f.x, f.y + k}}) {
        if (picture.Inside(x, y)) picture.At(x, y) = uint8_t(ramps::White.At(0.2 + 0.8 * level));
      }
    }
    for (const auto& [dx, dy] :
         {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
      // There is no bounds check here, so the listed centres must lie at least one pixel inside
      // the picture.
      picture.At(f.x + dx, f.y + dy) = uint8_t(ramps::White.At(0.45));
    }
  }
}

// A banded gas giant lit from the sunset, with a tilted ring in front of and behind it.
void PaintPlanet(Image& picture) {
  const Vec c{46, 44};
  const double radius = 23;
  const double tilt = -0.38, ringA = 42, ringB = 9;
  const double lightZ = 0.35;
  const Vec light = Vec{0.75, 0.56} * std::sqrt(1 - lightZ * lightZ);
  // Rotates the offset by the tilt and measures it in an ellipse with half-axes 42 and 9, where
  // 1.0 is the outer rim. The gap between 0.83 and 0.86 counts as no ring. The two outputs are
  // written only when it returns true.
  const auto ringAt = [&](Vec p, double* level, bool* front) {
    const Vec d = p - c;
    const double u = d.x * std::cos(tilt) + d.y * std::sin(tilt);
    const double v = -d.x * std::sin(tilt) + d.y * std::cos(tilt);
    const double e = std::sqrt((u / ringA) * (u / ringA) + (v / ringB) * (v / ringB));
    if (e < 0.7 || e > 1.0 || (e > 0.83 && e < 0.86)) return false;
    *front = v > 0;
    *level = 0.3 + 0.35 * std::sin(e * 60) * 0.5 + 0.35 * Clamp01((u / ringA + 1) / 2);
    return true;
  };
  for (int y = 0; y < HorizonY; ++y) {
    for (int x = 0; x < 110; ++x) {
      const Vec p{x + 0.5, y + 0.5};
      const Vec d = p - c;
      const double r = Length(d);
      double ringLevel = 0;
      bool front = false;
      const bool ring = ringAt(p, &ringLevel, &front);
      // Settles depth without a buffer: the front half of the ring covers the planet and the
      // planet covers the back half. In the ring's gap the planet shows.
      if (r <= radius && !(ring && front)) {
        const double nx = d.x / radius, ny = d.y / radius;
        const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        const double lit = std::max(0.0, nx * light.x + ny * light.y + nz * lightZ);
        const double band = std::sin((ny + 0.12 * Fbm(x / 7.0, y / 3.0, 71)) * 13);
        double level = 0.06 + 0.8 * std::pow(lit, 1.2) + 0.07 * band;
        if (r > radius - 1.5) level += 0.15 * lit;  // atmosphere
        picture.At(x, y) = uint8_t(ramps::Cyan.Dithered(level, Bayer(x, y)));
      } else if (ring && (front || r > radius)) {
        // The planet's shadow falls across the ring behind it, to the upper left.
        const bool shadow =
            !front && Dot(d, light) < 0 && std::abs(d.x * light.y - d.y * light.x) < radius;
        const double level = shadow ? 0.1 : ringLevel;
        picture.At(x, y) = uint8_t(ramps::White.Dithered(level, Bayer(x, y)));
      }
    }
  }
}

void PaintMoon(Image& picture) {
  const Vec c{284, 28};
  const double radius = 8.5;
  for (int y = 16; y < 42; ++y) {
    for (int x = 272; x < 298; ++x) {
      const Vec d = Vec{x + 0.5, y + 0.5} - c;
      const double r = Length(d);
      if (r > radius) continue;
      const double nx = d.x / radius, ny = d.y / radius;
      const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
      // Lit from the lower left, the side on which the sun stands, since y grows downward.
      const double lit = std::max(0.0, -0.6 * nx + 0.5 * ny + 0.62 * nz);
      const double craters = Fbm(x / 3.0, y / 3.0, 97);
      const double level = 0.2 + 0.8 * lit * (0.8 + 0.6 * (craters - 0.5));
      picture.At(x, y) = uint8_t(ramps::Mountain.Dithered(level, Bayer(x, y)));
    }
  }
}

}  // namespace

// Paints the sky back to front: stars, planet and moon go over the gradient, and ridges and sun
// then overwrite them where they overlap.
Image MakeBackground() {
  Image picture(Width, Height);
  for (int y = 0; y < HorizonY; ++y)
    for (int x = 0; x < Width; ++x)
      picture.At(x, y) = uint8_t(ramps::Sky.Dithered(SkyLevel(x, y), Bayer(x, y)));
  PaintStars(picture);
  PaintPlanet(picture);
  PaintMoon(picture);
  const RidgeLayer far{31, 26, 2, 30, 0.42, 0.62, FarEnvelope};
  const RidgeLayer near{37, 34, 0, 62, 0.08, 0.26, NearEnvelope};
  for (int y = 0; y < HorizonY; ++y) {
    for (int x = 0; x < Width; ++x) {
      int index;
      // Tested front to back: the first layer that claims the pixel sets index and the rest are
      // not asked. If none does, index stays unset and the pixel painted before remains.
      if (RidgePixel(near, x, y, &index) || RidgePixel(far, x, y, &index) ||
          SunPixel(x, y, &index)) {
        picture.At(x, y) = uint8_t(index);
      }
    }
  }
  for (int x = 0; x < Width; ++x) {
    // Brings the line to nearly full brightness under the sun and to about 0.75 at the edges.
    const double glow = std::exp(-std::abs(x + 0.5 - SunX) / 70);
    picture.At(x, HorizonY) = uint8_t(ramps::Grid.At(0.72 + 0.28 * glow));
  }
  for (int y = HorizonY + 1; y < Height; ++y)
    for (int x = 0; x < Width; ++x) picture.At(x, y) = uint8_t(FloorPixel(x, y));
  return picture;
}

}  // namespace kelvaro::artgen
