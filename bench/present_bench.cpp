// The window's present path (the DAC's colours, the check for a new picture, the conversion and
// nearest-neighbour scaling to ARGB, or the scanlines of --crt) against the bare memory traffic
// it needs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/vga.h"
#include "platform/picture/crt_scaler.h"
#include "platform/picture/picture_scaler.h"
#include "platform/vga_text/shown_screen.h"

namespace {

using kelvaro::platform::PictureScaler;
using kelvaro::platform::ShownPicture;

constexpr int ScreenBytes = kelvaro::pc::Vga::ScreenBytes;

void PresentArguments(benchmark::internal::Benchmark* b) {
  b->Args({960, 720});    // the default window: 3x across, nearest down
  b->Args({960, 600});    // its whole multiple, for a renderer that does the last step
  b->Args({1440, 1080});  // fullscreen 1920x1080
}

// Two screens, shown in turn, and one colour that changes every frame: every present is new.
template <class Scaler>
void Present(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  std::vector<uint8_t> screens(2 * ScreenBytes);
  for (int i = 0; i < ScreenBytes; ++i) {
    screens[i] = static_cast<uint8_t>(i * 7 + i / kelvaro::pc::Vga::ScreenWidth);
    screens[ScreenBytes + i] = static_cast<uint8_t>(screens[i] + 1);
  }
  kelvaro::pc::VgaDac dac;
  dac.LoadDefaultPalette();
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  Scaler scaler;
  scaler.Resize(width, height);
  ShownPicture shown;
  uint8_t frame = 0;
  for (auto _ : state) {
    dac.Write(kelvaro::pc::VgaPort::DacWriteIndex, 0);
    for (int c = 0; c < 3; ++c) dac.Write(kelvaro::pc::VgaPort::DacData, frame & 63);
    const uint8_t* screen = screens.data() + (frame & 1) * ScreenBytes;
    const auto colours =
        kelvaro::platform::PackedColours(kelvaro::platform::ShowGraphics(screen, dac).colours);
    if (shown.Update(screen, colours))
      scaler.Scale(screen, colours, pixels.data(), static_cast<ptrdiff_t>(width) * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
    ++frame;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}
void BM_Present(benchmark::State& state) {
  Present<PictureScaler>(state);
}
BENCHMARK(BM_Present)->Apply(PresentArguments);

void BM_PresentCrt(benchmark::State& state) {
  Present<kelvaro::platform::CrtScaler>(state);
}
BENCHMARK(BM_PresentCrt)->Apply(PresentArguments);

// What no present can beat: the picture written once (a memcpy of it) and the screen read once.
void BM_PresentTrafficLimit(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<uint8_t> source(bytes, 1), destination(bytes);
  std::vector<uint64_t> screen(ScreenBytes / 8, 3);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const uint64_t word : screen) sum += word;
    benchmark::DoNotOptimize(sum);
    std::memcpy(destination.data(), source.data(), bytes);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PresentTrafficLimit)->Apply(PresentArguments);

// The screen as RGB (the terminal picture's input) or RGBA bytes (the browser's canvas), through
// the DAC: one colour lookup and one store a pixel.
void BM_WritePixels(benchmark::State& state) {
  const auto format = static_cast<kelvaro::platform::PixelFormat>(state.range(0));
  const size_t bytesPerPixel = format == kelvaro::platform::PixelFormat::Rgb ? 3 : 4;
  std::vector<uint8_t> screen(ScreenBytes);
  for (int i = 0; i < ScreenBytes; ++i)
    screen[i] = static_cast<uint8_t>(i * 7 + i / kelvaro::pc::Vga::ScreenWidth);
  kelvaro::pc::VgaDac dac;
  dac.LoadDefaultPalette();
  std::vector<uint8_t> out(ScreenBytes * bytesPerPixel);
  for (auto _ : state) {
    kelvaro::platform::WritePixels(kelvaro::platform::ShowGraphics(screen.data(), dac), format,
                                   out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ScreenBytes * bytesPerPixel);
}
BENCHMARK(BM_WritePixels)
    ->ArgName("format")
    ->Arg(static_cast<int>(kelvaro::platform::PixelFormat::Rgb))
    ->Arg(static_cast<int>(kelvaro::platform::PixelFormat::Rgba));

}  // namespace
