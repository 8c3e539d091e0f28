// The door's cost of one frame of the real intro at 80x25: the half-block cells in 16 colours
// and their bytes, during the animation and during the closing fades, and how many frames a
// second a 115,200-baud link carries at that size (no more than the VGA's 70).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "intro_frame_bench.h"
#include "platform/door/door_display.h"
#include "platform/door/rate_cap.h"

namespace {

using namespace kelvaro::bench;
using kelvaro::platform::door::DoorDisplay;
using kelvaro::platform::door::DoorEncoder;

constexpr double Baud = 115'200;
constexpr double VgaFramesPerSecond = 70.086;

void DoorFrame(benchmark::State& state, bool fades) {
  const auto* shots = IntroShots(state, fades);
  if (!shots) return;
  DoorEncoder encoder({});
  DoorDisplay display({nullptr, &encoder, 80, 25}, [] { return int64_t{0}; });
  const double perFrame = EncodeShots(state, display, *shots);
  state.counters["bytes_per_frame"] = perFrame;
  state.counters["frames_per_s_at_115200_baud"] =
      std::min(VgaFramesPerSecond, Baud / kelvaro::platform::door::RateCap::BitsPerByte / perFrame);
  state.counters["cells"] = display.Place().columns * display.Place().rows;
}

BENCHMARK_CAPTURE(DoorFrame, animation_80x25, false)
    ->Name("BM_DoorFrame/animation_80x25")
    ->Iterations(AnimationFrames - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DoorFrame, fade_80x25, true)
    ->Name("BM_DoorFrame/fade_80x25")
    ->Iterations(FadePasses - 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
