// What the benchmarks of the terminal's picture and of the door share: the real intro's screens,
// and each iteration the next of them encoded after the one before it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chafa/intro_frames.h"

namespace kelvaro::bench {

// Four seconds of animation (nearly four pulses of the zoom) and the two closing fades.
constexpr int AnimationFrames = 280;
constexpr int FadePasses = 128;

// The animation's frames or the fades' passes; null, with the benchmark skipped, where the
// build has made no data file.
inline const std::vector<testing_support::ScreenShot>* IntroShots(benchmark::State& state,
                                                                  bool fades) {
  static const auto screens =
      testing_support::CaptureIntroScreens(KELVARO_DATA_FILE, AnimationFrames);
  const auto& shots = fades ? screens.fades : screens.animation;
  if (shots.empty()) {
    state.SkipWithError("no data file: build the kelvaro_data_file target");
    return nullptr;
  }
  return &shots;
}

// The first shot, drawn whole, comes before; each iteration is the next shot after the one
// before it, once each (after the last, the second again). The mean bytes of a frame.
template <typename Display>
double EncodeShots(benchmark::State& state, Display& display,
                   const std::vector<testing_support::ScreenShot>& shots) {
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
  return static_cast<double>(bytes) / static_cast<double>(frames);
}

}  // namespace kelvaro::bench
