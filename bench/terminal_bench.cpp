// The terminal display's cost of one frame of the real intro: the conversion (our half-block
// cells, chafa's sixels) and the bytes sent, for symbol cells on a 160x50 terminal and for a
// sixel picture 320 pixels wide, during the animation and during the closing fades, where every
// colour changes each pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "intro_frame_bench.h"
#include "platform/chafa/terminal_display.h"
#include "platform/chafa/terminal_video.h"

namespace {

using namespace kelvaro::bench;
using kelvaro::platform::chafa::ColourDepth;
using kelvaro::platform::chafa::PictureMode;
using kelvaro::platform::chafa::TerminalDisplay;
using kelvaro::platform::chafa::TerminalPort;
using kelvaro::platform::chafa::TerminalSize;

void TerminalFrame(benchmark::State& state, PictureMode mode, TerminalSize size, bool fades) {
  const auto* shots = IntroShots(state, fades);
  if (!shots) return;
  TerminalPort port;
  port.size = [size] { return size; };
  TerminalDisplay display({mode, ColourDepth::Direct}, port);
  state.counters["bytes_per_frame"] = EncodeShots(state, display, *shots);
  state.counters["cells"] = display.Place().columns * display.Place().rows;
  state.counters["picture_px_w"] = display.Place().columns * display.Place().cellWidthPx;
  state.counters["picture_px_h"] = display.Place().rows * display.Place().cellHeightPx;
}

// 160x50 cells of unknown pixel size; 33x13 cells of 10x20 pixels leave a 4:3 picture of
// 320x240 above the bottom row.
const TerminalSize Symbols160x50{160, 50, 0, 0};
const TerminalSize Sixels320Wide{33, 13, 330, 260};

// Wall time per frame, and CPU time of the whole process, as chafa works on threads of its own.
BENCHMARK_CAPTURE(TerminalFrame, symbols_160x50_animation, PictureMode::Symbols, Symbols160x50,
                  false)
    ->Name("BM_TerminalFrame/symbols_160x50_animation")
    ->Iterations(AnimationFrames - 1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalFrame, symbols_160x50_fade, PictureMode::Symbols, Symbols160x50, true)
    ->Name("BM_TerminalFrame/symbols_160x50_fade")
    ->Iterations(FadePasses - 1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalFrame, sixels_320x240_animation, PictureMode::Sixels, Sixels320Wide,
                  false)
    ->Name("BM_TerminalFrame/sixels_320x240_animation")
    ->Iterations(AnimationFrames - 1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalFrame, sixels_320x240_fade, PictureMode::Sixels, Sixels320Wide, true)
    ->Name("BM_TerminalFrame/sixels_320x240_fade")
    ->Iterations(FadePasses - 1)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// What the intro's own thread pays per frame with the terminal display open: the copy of the
// screen and palette handed to the drawing thread (which meanwhile draws into a terminal that
// takes everything).
void BM_TerminalFrameHandOver(benchmark::State& state) {
  TerminalPort port;
  port.write = [](const char*, size_t size) { return static_cast<ssize_t>(size); };
  port.size = [] { return Symbols160x50; };
  port.waitWritable = [](int) { return true; };
  kelvaro::platform::chafa::TerminalVideo video({PictureMode::Symbols, ColourDepth::Direct}, port);
  kelvaro::pc::Vga vga;
  vga.SetMode(kelvaro::pc::VideoMode::Graphics320x200x256);
  video.Open();
  uint8_t value = 0;
  for (auto _ : state) {
    vga.ScreenMemory()[0] = ++value;
    video.Present(vga);
  }
  video.Close();
}
BENCHMARK(BM_TerminalFrameHandOver)->Name("BM_TerminalFrame/hand_over_to_the_drawing_thread");

}  // namespace
