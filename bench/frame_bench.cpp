// One frame of the animation against the bare memory traffic it needs and against pixman.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "intro/intro.h"
#include "logo/canvas.h"
#include "logo/logo.h"
#include "state.h"
#include "zoom/zoom.h"

namespace kelvaro {

namespace {

// A logo of coherent shapes, as drawn artwork has: a disc with a ring of bars cut out, and
// transparent corners.
uint8_t BenchTexel(int u, int v) {
  const int du = u - 71, dv = v - 71;
  const int r2 = du * du + dv * dv;
  if (r2 > 71 * 71) return 0;
  if (r2 > 40 * 40 && r2 < 55 * 55 && (u / 10 + v / 10) % 3 == 0) return 0;
  return static_cast<uint8_t>(1 + (u / 4 * 7 + v / 4 * 3) % 120);
}

// The program state a frame needs, on the tests' canvas, set up once for all benchmarks.
struct FrameWorld {
  testing_support::Canvas canvas;
  pc::Vga& vga = canvas.vga();

  FrameWorld() {
    for (int i = 0; i < FrameBytes; ++i) backgroundFrame[i] = static_cast<uint8_t>(128 + i % 97);
    for (int u = 0; u < LogoSize; ++u)
      for (int v = 0; v < LogoSize; ++v) logoImage[u * LogoSize + v] = BenchTexel(u, v);
  }
};

FrameWorld& World() {
  static FrameWorld world;
  return world;
}

void BM_Frame(benchmark::State& state) {
  FrameWorld& world = World();
  StartAnimation();
  for (auto _ : state) {
    std::memcpy(workFrame, backgroundFrame, FrameBytes);
    DrawRotatedLogo();
    ZoomBlit();
    StepLogoMotion();
    StepZoom();
    StepLogoAngle();
    benchmark::DoNotOptimize(world.vga.ScreenMemory()[FrameBytes / 2]);
  }
}
BENCHMARK(BM_Frame);

// What no frame can beat: the two whole-frame copies and one store per texel.
void BM_FrameTrafficLimit(benchmark::State& state) {
  FrameWorld& world = World();
  std::vector<uint16_t> offsets(LogoBytes);
  for (int u = 0; u < LogoSize; ++u)
    for (int v = 0; v < LogoSize; ++v) {
      // The square at a slant, so the stores spread over rows as the rotated logo's do.
      const int x = 89 + u, y = 29 + v + (u - 71) / 4;
      offsets[u * LogoSize + v] = static_cast<uint16_t>(y * ScreenWidth + x);
    }
  uint8_t* screen = world.vga.ScreenMemory();
  for (auto _ : state) {
    std::memcpy(workFrame, backgroundFrame, FrameBytes);
    uint8_t* work = workFrame;
    const uint8_t* texels = logoImage.data();
    for (int i = 0; i < LogoBytes; ++i) work[offsets[i]] = texels[i];
    benchmark::ClobberMemory();
    std::memcpy(screen, workFrame, FrameBytes);
    benchmark::DoNotOptimize(screen[FrameBytes / 2]);
  }
}
BENCHMARK(BM_FrameTrafficLimit);

// The same picture work done with pixman on 8-bit images: the logo turned nearest-neighbour,
// its index 0 kept transparent by a mask (cut the logo's shape out, then add the logo), and
// the frame scaled nearest-neighbour to the screen.
void BM_FramePixman(benchmark::State& state) {
  FrameWorld& world = World();
  StartAnimation();
  // pixman wants rows of a multiple of 4 bytes; the logo goes in transposed, row u = column u.
  constexpr int LogoStride = 144;
  std::vector<uint32_t> logoBits(LogoStride * LogoSize / 4), maskBits(LogoStride * LogoSize / 4);
  auto* logoBytes = reinterpret_cast<uint8_t*>(logoBits.data());
  auto* maskBytes = reinterpret_cast<uint8_t*>(maskBits.data());
  for (int u = 0; u < LogoSize; ++u)
    for (int v = 0; v < LogoSize; ++v) {
      logoBytes[u * LogoStride + v] = logoImage[u * LogoSize + v];
      maskBytes[u * LogoStride + v] = logoImage[u * LogoSize + v] != 0 ? 0xFF : 0;
    }
  pixman_image_t* logo =
      pixman_image_create_bits(PIXMAN_a8, LogoSize, LogoSize, logoBits.data(), LogoStride);
  pixman_image_t* mask =
      pixman_image_create_bits(PIXMAN_a8, LogoSize, LogoSize, maskBits.data(), LogoStride);
  pixman_image_t* work = pixman_image_create_bits(
      PIXMAN_a8, ScreenWidth, ScreenHeight, reinterpret_cast<uint32_t*>(workFrame), ScreenWidth);
  pixman_image_t* screen =
      pixman_image_create_bits(PIXMAN_a8, ScreenWidth, ScreenHeight,
                               reinterpret_cast<uint32_t*>(world.vga.ScreenMemory()), ScreenWidth);
  for (pixman_image_t* image : {logo, mask, work})
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);

  for (auto _ : state) {
    std::memcpy(workFrame, backgroundFrame, FrameBytes);
    const double theta = introState.angle * M_PI / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    const double cx = introState.centerX, cy = introState.centerY;
    // Frame pixel to logo texel: the inverse turn about the centre; image x is the logo row.
    pixman_f_transform turn{};
    turn.m[0][0] = -s, turn.m[0][1] = c, turn.m[0][2] = s * cx - c * cy + 71.5;
    turn.m[1][0] = c, turn.m[1][1] = s, turn.m[1][2] = -c * cx - s * cy + 71.5;
    turn.m[2][2] = 1;
    pixman_transform fixedTurn;
    pixman_transform_from_pixman_f_transform(&fixedTurn, &turn);
    pixman_image_set_transform(logo, &fixedTurn);
    pixman_image_set_transform(mask, &fixedTurn);
    const int left = cx - 101, top = cy - 101;
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, mask, nullptr, work, left, top, 0, 0, left, top,
                             203, 203);
    pixman_image_composite32(PIXMAN_OP_ADD, logo, nullptr, work, left, top, 0, 0, left, top, 203,
                             203);

    const double scale = 1.0 / (1.0 + introState.zoomLevel / 100.0);
    pixman_f_transform zoom{};
    zoom.m[0][0] = scale, zoom.m[0][2] = std::nearbyint(0.8 * introState.zoomLevel);
    zoom.m[1][1] = scale, zoom.m[1][2] = std::nearbyint(0.5 * introState.zoomLevel);
    zoom.m[2][2] = 1;
    pixman_transform fixedZoom;
    pixman_transform_from_pixman_f_transform(&fixedZoom, &zoom);
    pixman_image_set_transform(work, &fixedZoom);
    pixman_image_composite32(PIXMAN_OP_SRC, work, nullptr, screen, 0, 0, 0, 0, 0, 0, ScreenWidth,
                             ScreenHeight);
    pixman_image_set_transform(work, nullptr);

    StepLogoMotion();
    StepZoom();
    StepLogoAngle();
    benchmark::DoNotOptimize(world.vga.ScreenMemory()[FrameBytes / 2]);
  }
  for (pixman_image_t* image : {logo, mask, work, screen}) pixman_image_unref(image);
}
BENCHMARK(BM_FramePixman);

}  // namespace

}  // namespace kelvaro
