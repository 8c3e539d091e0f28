// The door's cost of one frame of the real intro at 80x25: the half-block cells in 16 colours
// and their bytes, during the animation and during the closing fades, and how many frames a
// second a 115,200-baud link carries at that size (no more than the VGA's 70).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "chafa/intro_frames.h"
#include "platform/door/door_display.h"
#include "platform/door/rate_cap.h"

namespace {

using kelvaro::platform::door::DoorDisplay;
using kelvaro::platform::door::DoorEncoder;

constexpr int AnimationFrames = 280;
constexpr int FadePasses = 128;
constexpr double Baud = 115'200;
constexpr double VgaFramesPerSecond = 70.086;

const kelvaro::testing_support::IntroScreens& Screens() {
  static const auto screens =
      kelvaro::testing_support::CaptureIntroScreens(KELVARO_DATA_FILE, AnimationFrames);
  return screens;
}

void DoorFrame(benchmark::State& state, bool fades) {
  const auto& all = Screens();
  const auto& shots = fades ? all.fades : all.animation;
  if (shots.empty()) {
    state.SkipWithError("no data file: build the kelvaro_data_file target");
    return;
  }
  DoorEncoder encoder({});
  DoorDisplay display({nullptr, &encoder, 80, 25}, [] { return int64_t{0}; });
  // The first frame, drawn whole, comes before; each iteration is the next frame after the one
  // before it.
  display.EncodeFrame(shots[0].screen.data(), shots[0].dac);
  size_t index = 1;
  uint64_t bytes = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    const auto& shot = shots[index];
    index = index + 1 < shots.size() ? index + 1 : 1;
    const std::string frame = display.EncodeFrame(shot.screen.data(), shot.dac);
    benchmark::DoNotOptimize(frame.data());
    bytes += frame.size();
    ++frames;
  }
  const double perFrame = static_cast<double>(bytes) / static_cast<double>(frames);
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
