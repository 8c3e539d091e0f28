// The Brannoch BBS logo: a round emblem (a gold ring set with gems around a night sky and a
// compass star) under bold chrome lettering with an extruded shadow and a one-pixel outline.
// Every shape is a signed distance function of our own; nothing is drawn from a font.
#include <string>

#include "art.h"

namespace kelvaro::artgen {
namespace {

// The radii, text positions and glint points in MakeLogo are plain pixel values fitted to a square
// of 143, of which Centre is half.
constexpr int Size = LogoSize;
constexpr double Centre = 71.5;  // in pixel-centre coordinates: pixel (71, 71) is the middle

// Geometric block letters: straight stems, bowls with large rounded corners.
double GlyphSd(char c, Vec p, double w, double h, double t) {
  // p is measured from the letter's top-left corner, and the result is negative inside the
  // strokes. Width and height both limit the corner radius: a 22 by 27 letter gets min(10.12, 8.1)
  // = 8.1.
  const double r = std::min(w * 0.46, h * 0.3);
  const auto stem = [&](double x0) { return SdBox(p, x0, 0, x0 + t, h); };
  const auto clip = [&](double d) { return Intersect(d, SdBox(p, 0, 0, w, h)); };
  switch (c) {
    case 'B': {
      // The bowls overlap by one stroke around the middle, so they share a single crossbar of
      // width t. Their left corners are square to run flush into the stem.
      const double mid = h / 2;
      const double top = SdRoundFrame(p, 0, 0, w * 0.92, mid + t / 2, {0, r * 0.8, r * 0.8, 0}, t);
      const double bottom = SdRoundFrame(p, 0, mid - t / 2, w, h, {0, r, r, 0}, t);
      return Union(stem(0), Union(top, bottom));
    }
    case 'R': {
      const double bowl = h * 0.56;
      const double top = SdRoundFrame(p, 0, 0, w, bowl, {0, r, r, 0}, t);
      // Starts inside the bowl and runs 3 below the baseline; the box then cuts it level with the
      // stem.
      const double leg =
          Intersect(SdBar(p, {w * 0.36, bowl - t * 0.6}, {w - t * 0.45, h + 3}, t * 1.1),
                    SdBox(p, 0, bowl - t, w, h));
      return Union(stem(0), Union(top, leg));
    }
    case 'A': {
      // The frame is made too tall so that its bottom bar starts at h + 1, outside the cell, and
      // the clip leaves an open arch.
      const double arch = SdRoundFrame(p, 0, 0, w, h + t + 1, {r, r, 0, 0}, t);
      const double bar = SdBox(p, t * 0.5, h * 0.52, w - t * 0.5, h * 0.52 + t);
      return clip(Union(arch, bar));
    }
    case 'N': {
      // Overshoots by 2 above and below, so that its square ends are clipped level with the stems.
      const double diagonal = SdBar(p, {t * 0.45, -2}, {w - t * 0.45, h + 2}, t * 1.2);
      return Union(Union(stem(0), stem(w - t)), clip(diagonal));
    }
    case 'O':
      return SdRoundFrame(p, 0, 0, w, h, {r, r, r, r}, t);
    case 'C':
      // The cutting box reaches 1 beyond the stroke on either side, so no sliver of it remains in
      // the opening.
      return Cut(SdRoundFrame(p, 0, 0, w, h, {r, r, r, r}, t),
                 SdBox(p, w - t - 1, h * 0.36, w + 1, h * 0.64));
    case 'H':
      return Union(Union(stem(0), stem(w - t)), SdBox(p, 0, h / 2 - t / 2, w, h / 2 + t / 2));
    case 'S': {
      // The two frames share the middle bar; the top one is opened on the right and the bottom one
      // on the left.
      const double mid = h / 2;
      const double top = Cut(SdRoundFrame(p, 0, 0, w, mid + t / 2, {r, r, r, r}, t),
                             SdBox(p, w - t - 1, h * 0.27, w + 1, mid - t / 2));
      const double bottom = Cut(SdRoundFrame(p, 0, mid - t / 2, w, h, {r, r, r, r}, t),
                                SdBox(p, -1, mid + t / 2, t + 1, h * 0.73));
      return Union(top, bottom);
    }
  }
  // A character without a shape is far from everything and draws nothing, but it still takes up
  // its place in a TextLine.
  return 1e9;
}

struct TextLine {
  std::string text;
  double left, top, width, height, stroke, gap;

  double Sd(Vec p) const {
    double d = 1e9;
    for (size_t i = 0; i < text.size(); ++i) {
      // Letters advance by width + gap: the eighth letter of the name begins at 3.5 + 7 * 17 =
      // 122.5.
      const Vec origin{left + double(i) * (width + gap), top};
      d = std::min(d, GlyphSd(text[i], p - origin, width, height, stroke));
    }
    return d;
  }
  // Central differences of the distance, scaled to length 1, so inside a letter it points towards
  // the nearest edge. Where the distance is flat it returns zero instead of dividing by almost
  // nothing.
  Vec Gradient(Vec p) const {
    const double e = 0.35;
    Vec g{Sd({p.x + e, p.y}) - Sd({p.x - e, p.y}), Sd({p.x, p.y + e}) - Sd({p.x, p.y - e})};
    const double len = Length(g);
    return len > 1e-9 ? g * (1 / len) : Vec{0, 0};
  }
};

Vec PixelCentre(int x, int y) {
  return {x + 0.5, y + 0.5};
}

// It has length 1, which PaintRing relies on when it adds a z part.
const Vec LightFrom = Vec{-0.6, -0.8};  // the light comes from the upper left

// Night sky inside the ring: a violet glow behind the lettering, fading to deep blue.
void PaintSky(Image& logo, double radius) {
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const Vec p = PixelCentre(x, y);
      const double r = Length(p - Vec{Centre, Centre});
      if (r > radius) continue;
      const double glow = std::pow(1 - r / radius, 1.4);
      const double cloud = Fbm(p.x / 18, p.y / 18, 7);
      const double level = 0.04 + 0.42 * glow + 0.16 * (cloud - 0.5) + 0.05 * (p.y / Size);
      logo.At(x, y) = uint8_t(ramps::Sky.Dithered(level, Bayer(x, y)));
    }
  }
  Random random(0xB4A77);
  for (int i = 0; i < 70; ++i) {
    // The square root spreads the stars evenly over the disc; a plain uniform radius would crowd
    // them in the middle.
    const double a = random.Between(0, 2 * M_PI), r = radius * std::sqrt(random.Uniform());
    const int x = int(Centre + std::cos(a) * r), y = int(Centre + std::sin(a) * r);
    const double bright = random.Uniform();
    if (logo.Inside(x, y)) logo.At(x, y) = uint8_t(ramps::White.At(0.3 + 0.7 * bright * bright));
  }
}

// Four long points in blue chrome, one half of each lit and the other in shade, as on an
// engraved compass rose, inside a dial of ticks that shows the emblem turning.
void PaintCompass(Image& logo) {
  struct Point {
    double degrees, length, halfWidth;
    Ramp ramp;
  };
  const Point points[] = {
      {0, 59, 10, ramps::ChromeBlue},
      {90, 59, 10, ramps::ChromeBlue},
      {180, 59, 10, ramps::ChromeBlue},
      {270, 59, 10, ramps::ChromeBlue},
  };
  // Marks the pixels of the star. The logo's own pixels can't tell, because sky and dial are
  // already painted there.
  Image mask(Size, Size);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const Vec d = PixelCentre(x, y) - Vec{Centre, Centre};
      const double r = Length(d);
      // Adding 360 keeps the angle positive for fmod, whose result takes the sign of its argument.
      const double degrees = std::atan2(d.y, d.x) * 180 / M_PI + 360;
      // Degrees to the nearest multiple of 10: at 358, 363 mod 10 is 3, and 3 - 5 = -2, so 2.
      const double offTick = std::abs(std::fmod(degrees + 5, 10.0) - 5);
      const bool major = std::abs(std::fmod(degrees + 15, 30.0) - 15) < 1.2;
      if (r > 59.2 && r < 60.4) {
        logo.At(x, y) = uint8_t(ramps::ChromeBlue.At(0.45 - 0.25 * d.y / r));
      } else if (r > (major ? 51.5 : 55) && r < 59.2 && (major || offTick * r * M_PI / 180 < 0.6)) {
        logo.At(x, y) = uint8_t(ramps::ChromeBlue.At((major ? 0.6 : 0.42) - 0.2 * d.y / r));
      }
    }
  }
  for (const Point& point : points) {
    const double a = point.degrees * M_PI / 180;
    const Vec u{std::cos(a), std::sin(a)}, n{-u.y, u.x};
    for (int y = 0; y < Size; ++y) {
      for (int x = 0; x < Size; ++x) {
        const Vec d = PixelCentre(x, y) - Vec{Centre, Centre};
        const double along = Dot(d, u), across = Dot(d, n);
        if (along < 0 || along > point.length) continue;
        // The half-width shrinks in a straight line from 10 at the centre to 0 at the tip; halfway
        // out it is 5.
        const double half = point.halfWidth * (1 - along / point.length);
        if (std::abs(across) > half) continue;
        const double f = along / point.length;
        // The sign of across picks the half, which leaves a sharp crease along the axis. Both
        // halves darken towards the tip, from 0.98 to 0.53 and from 0.42 to 0.12.
        const bool lit = (across < 0) == (Dot(n, LightFrom) > 0);
        const double level = lit ? 0.98 - 0.45 * f : 0.42 - 0.3 * f;
        logo.At(x, y) = uint8_t(point.ramp.At(level));
        mask.At(x, y) = 1;
      }
    }
  }
  // Leaves out the border so that the neighbours looked up lie in the image; the star's tips end
  // well inside it.
  for (int y = 1; y < Size - 1; ++y) {
    for (int x = 1; x < Size - 1; ++x) {
      if (mask.At(x, y)) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) edge = edge || mask.At(x + dx, y + dy);
      if (edge) logo.At(x, y) = uint8_t(ramps::Dark.first + 1);
    }
  }
}

// A gold tube around the sky, set with twelve cyan gems.
void PaintRing(Image& logo, double inner, double outer) {
  const double mid = (inner + outer) / 2, half = (outer - inner) / 2;
  const double lz = 0.55;
  // With lz the three components form a unit vector, so the diffuse term peaks at 1 where the
  // surface faces the light.
  const Vec light = LightFrom * std::sqrt(1 - lz * lz);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const Vec d = PixelCentre(x, y) - Vec{Centre, Centre};
      const double r = Length(d);
      // The extra pixel inside the tube becomes a dark line that separates the gold from the sky.
      if (r < inner - 1 || r > outer) continue;
      if (r < inner) {
        logo.At(x, y) = uint8_t(ramps::Dark.first);
        continue;
      }
      // Runs from -1 at the inner edge to 1 at the outer. The normal leans along the radius by s
      // and faces the viewer at 0, as on a round tube; the clamp keeps the square root real.
      const double s = std::clamp((r - mid) / half, -1.0, 1.0);
      const Vec radial = d * (1 / r);
      const double nx = radial.x * s, ny = radial.y * s, nz = std::sqrt(1 - s * s);
      const double diffuse = std::max(0.0, nx * light.x + ny * light.y + nz * lz);
      const double spec = std::pow(diffuse, 18);
      const double grooves = 0.05 * std::sin(std::atan2(d.y, d.x) * 48);
      logo.At(x, y) =
          uint8_t(ramps::ChromeGold.At(0.04 + 0.8 * std::pow(diffuse, 1.6) + 0.4 * spec + grooves));
    }
  }
  for (int i = 0; i < 12; ++i) {
    // The offset of 15 degrees sets the gems midway between the long ticks, which stand at
    // multiples of 30.
    const double a = (i * 30 + 15) * M_PI / 180;
    const Vec c{Centre + std::cos(a) * mid, Centre + std::sin(a) * mid};
    const double gr = 2.6;
    // Gem and dark rim reach 3.6 pixels from the centre, so 4 pixels each way are enough.
    for (int y = int(c.y) - 4; y <= int(c.y) + 4; ++y) {
      for (int x = int(c.x) - 4; x <= int(c.x) + 4; ++x) {
        if (!logo.Inside(x, y)) continue;
        const Vec d = PixelCentre(x, y) - c;
        const double r = Length(d);
        if (r > gr + 1) continue;
        if (r > gr) {
          logo.At(x, y) = uint8_t(ramps::Dark.first + 1);
          continue;
        }
        const double nz = std::sqrt(std::max(0.0, 1 - (r / gr) * (r / gr)));
        const double lit = std::max(0.0, (d.x * light.x + d.y * light.y) / gr + nz * lz);
        logo.At(x, y) = uint8_t(ramps::Cyan.At(0.15 + 0.85 * std::pow(lit, 1.5)));
      }
    }
  }
}

// How a text line is coloured: a level 0..1 down its height, and the ramp at that level.
struct Finish {
  Ramp (*ramp)(double v);
  double (*level)(double v);
};

// Classic chrome: a dark sky that lightens to a white horizon, then dark earth brightening.
constexpr double Horizon = 0.54;
// ChromeLevel has to switch at the same Horizon, or a level would be read on the wrong ramp. In
// the name, 26 rows from 45, row 58 is the last blue one and row 59 the first gold one.
Ramp ChromeRamp(double v) {
  return v < Horizon ? ramps::ChromeBlue : ramps::ChromeGold;
}
double ChromeLevel(double v) {
  // Blue climbs from 0.3 to 1 at the horizon; gold then starts at 0.12 and ends at 0.87, which
  // makes the hard break across the letters.
  if (v < Horizon) return 0.3 + 0.7 * std::pow(v / Horizon, 1.6);
  return 0.12 + 0.75 * std::pow((v - Horizon) / (1 - Horizon), 0.8);
}
Ramp GoldRamp(double) {
  return ramps::ChromeGold;
}
double GoldLevel(double v) {
  return v < 0.5 ? 0.95 - 1.3 * v : 0.2 + 1.2 * (v - 0.5);
}

void PaintText(Image& logo, const TextLine& line, const Finish& finish, int depth) {
  // inside holds the letter faces and solid adds the extrusion. Extrusion, outline and faces are
  // drawn in that order, and the later passes go by these masks, not by the logo's colours.
  Image inside(Size, Size), solid(Size, Size);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) inside.At(x, y) = line.Sd(PixelCentre(x, y)) < 0;
  // The extrusion: the letters pushed back towards the lower right.
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      if (inside.At(x, y)) {
        solid.At(x, y) = 1;
        continue;
      }
      // Looks back up the diagonal for the nearest face pixel, so k is how deep in the extrusion
      // this pixel lies.
      for (int k = 1; k <= depth; ++k) {
        if (x - k >= 0 && y - k >= 0 && inside.At(x - k, y - k)) {
          solid.At(x, y) = 1;
          const bool side = x - k - 1 >= 0 && !inside.At(x - k - 1, y - k);
          // Entries darken with depth: 6, 5, 4 or, behind a left edge of the face, 3, 2, 1. At a
          // depth of 4 the second series would reach 0, which is transparent, so depth must not
          // exceed 3.
          logo.At(x, y) = uint8_t(ramps::Dark.first + (side ? 3 : 6) - k);
          break;
        }
      }
    }
  }
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      if (solid.At(x, y)) continue;
      // Diagonal neighbours count too, so the outline closes around corners. It replaces whatever
      // the emblem shows there.
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          edge = edge || (inside.Inside(x + dx, y + dy) && solid.At(x + dx, y + dy));
      if (edge) logo.At(x, y) = OutlineIndex;
    }
  }
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      if (!inside.At(x, y)) continue;
      const Vec p = PixelCentre(x, y);
      const double d = -line.Sd(p);
      const double v = std::clamp((p.y - line.top) / line.height, 0.0, 1.0);
      const Ramp ramp = finish.ramp(v);
      double level = finish.level(v);
      if (d < 1.6) {
        // A bevel 1.6 pixels wide: edges turned to the light gain up to 0.35 and those turned away
        // lose up to 0.3.
        const double facing = Dot(line.Gradient(p), LightFrom);
        level += facing > 0 ? 0.35 * facing : 0.3 * facing;
      }
      // Darkens the outermost pixels once more; At clamps a level that these steps push outside
      // 0..1.
      if (d < 0.7) level -= 0.12;
      logo.At(x, y) = uint8_t(ramp.At(level));
    }
  }
}

// Four-pointed glints, where light catches an edge.
void PaintGlint(Image& logo, int cx, int cy, int arm) {
  for (int k = -arm; k <= arm; ++k) {
    const double f = 1 - std::abs(k) / double(arm + 1);
    for (const auto& [x, y] : {std::pair{cx + k, cy}, std::pair{cx, cy + k}}) {
      // Transparent pixels are skipped, so a glint can't extend the logo's shape.
      if (logo.Inside(x, y) && logo.At(x, y) != 0) {
        // A pixel already in the White ramp keeps the brighter of the two entries. Indices from
        // other ramps don't compare as brightness, so they count as 0 and are replaced.
        logo.At(x, y) =
            uint8_t(std::max<int>(logo.At(x, y) >= ramps::White.first ? logo.At(x, y) : 0,
                                  ramps::White.At(0.35 + 0.65 * f)));
      }
    }
  }
  for (const auto& [dx, dy] :
       {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
    if (logo.Inside(cx + dx, cy + dy) && logo.At(cx + dx, cy + dy) != 0) {
      logo.At(cx + dx, cy + dy) = uint8_t(ramps::White.At(0.6));
    }
  }
}

// Closes the whole shape with the dark outline wherever a light texel would meet transparency.
void OutlineRim(Image& logo) {
  // Neighbours count from entry 16 up, so a transparent pixel that touches just the dark extrusion
  // or outline stays transparent.
  Image rim(Size, Size);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      if (logo.At(x, y) != 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (logo.Inside(x + dx, y + dy) && logo.At(x + dx, y + dy) > ramps::Dark.Last())
            rim.At(x, y) = 1;
    }
  }
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x)
      if (rim.At(x, y)) logo.At(x, y) = OutlineIndex;
}

}  // namespace

// The order matters: the ring covers the edge of the sky, and the lettering crosses the ring.
// Glints need the letters in place because they skip transparent pixels, and OutlineRim comes last
// to see the finished shape.
Image MakeLogo() {
  Image logo(Size, Size);
  const double ringInner = 62, ringOuter = 69.8;
  PaintSky(logo, ringInner);
  PaintCompass(logo);
  PaintRing(logo, ringInner, ringOuter);

  const TextLine name{"BRANNOCH", 3.5, 45, 15, 26, 4.6, 2};
  const TextLine board{"BBS", 33, 82, 22, 27, 6.2, 4};
  PaintText(logo, board, {GoldRamp, GoldLevel}, 3);
  PaintText(logo, name, {ChromeRamp, ChromeLevel}, 3);

  PaintGlint(logo, 6, 47, 4);
  PaintGlint(logo, 118, 49, 3);
  PaintGlint(logo, 35, 84, 3);
  PaintGlint(logo, 24, 24, 5);
  OutlineRim(logo);
  return logo;
}

}  // namespace kelvaro::artgen
