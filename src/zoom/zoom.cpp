#include "zoom/zoom.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "pc/vga.h"
#include "platform/machine.h"
#include "state.h"

namespace kelvaro {

uint16_t ZoomOffsetTable[ZoomLevelCount];
uint8_t ZoomWidthTable[ZoomLevelCount * ScreenWidth];

void BuildZoomOffsetTable() {
  for (int level = 0; level < ZoomLevelCount; ++level) {
    const int32_t row = RoundHalfEven(level * 0.5L);
    const int32_t column = RoundHalfEven(level * 0.8L);
    ZoomOffsetTable[level] = static_cast<uint16_t>(row * ScreenWidth + column);
  }
}

void BuildZoomWidthTable() {
  for (int level = 0; level < ZoomLevelCount; ++level) {
    for (int p = 0; p < ScreenWidth; ++p) {
      const int32_t begin = RoundHalfEven(static_cast<long double>(level * p) / 100.0L);
      const int32_t end = RoundHalfEven(static_cast<long double>(level * (p + 1)) / 100.0L);
      ZoomWidthTable[level * ScreenWidth + p] = static_cast<uint8_t>(end - begin + 1);
    }
  }
}

namespace {

// Every window row of a level maps onto its screen line the same way, so one map serves all:
// the window column each screen column shows.
uint16_t columnSource[ScreenWidth];

void MapColumns(const uint8_t* widths) {
  int x = 0;
  for (uint16_t column = 0; x < ScreenWidth; ++column) {
    columnSource[x++] = column;
    if (widths[column] == 2 && x < ScreenWidth) columnSource[x++] = column;
  }
}

// Calls copyLine(source row, screen line, whether twice) for every window row: a row of height
// 2 is written to the line below as well, as it is made (into the spare line 200 for a last row
// that begins on line 199).
template <typename CopyLine>
void ForEachWindowRow(const uint8_t* widths, CopyLine copyLine) {
  uint8_t* screen = platform::vga().ScreenMemory();
  const uint8_t* source = workFrame + ZoomOffsetTable[introState.zoomLevel];
  for (int line = 0, row = 0; line < ScreenHeight; ++row, source += ScreenWidth) {
    copyLine(source, screen + line * ScreenWidth, widths[row] == 2);
    line += widths[row];
  }
}

void ZoomBlitGathered() {
  const uint8_t* widths = &ZoomWidthTable[introState.zoomLevel * ScreenWidth];
  MapColumns(widths);
  ForEachWindowRow(widths, [](const uint8_t* source, uint8_t* dest, bool twice) {
    for (int x = 0; x < ScreenWidth; ++x) dest[x] = source[columnSource[x]];
    if (twice) std::memcpy(dest + ScreenWidth, dest, ScreenWidth);
  });
}

#if defined(__x86_64__) || defined(__i386__)
#define KELVARO_ZOOM_SHUFFLE 1

// Sixteen screen pixels come from at most sixteen neighbouring window columns: one unaligned
// load and one shuffle each. The loads are kept inside the window row's frame line.
constexpr int ChunkCount = ScreenWidth / 16;
uint16_t chunkSource[ChunkCount];
alignas(16) uint8_t chunkShuffle[ScreenWidth];

template <bool Twice>
__attribute__((target("ssse3"))) void ShuffleLine(const uint8_t* source, uint8_t* dest) {
  for (int chunk = 0; chunk < ChunkCount; ++chunk) {
    const __m128i pixels =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + chunkSource[chunk]));
    const __m128i shuffle =
        _mm_load_si128(reinterpret_cast<const __m128i*>(chunkShuffle + chunk * 16));
    const __m128i line = _mm_shuffle_epi8(pixels, shuffle);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + chunk * 16), line);
    if constexpr (Twice)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + ScreenWidth + chunk * 16), line);
  }
}

void ZoomBlitShuffled() {
  const uint8_t* widths = &ZoomWidthTable[introState.zoomLevel * ScreenWidth];
  MapColumns(widths);
  const int lastLoad = ScreenWidth - 16 - ZoomOffsetTable[introState.zoomLevel] % ScreenWidth;
  for (int chunk = 0; chunk < ChunkCount; ++chunk) {
    const int first = std::min<int>(columnSource[chunk * 16], lastLoad);
    chunkSource[chunk] = static_cast<uint16_t>(first);
    for (int i = 0; i < 16; ++i)
      chunkShuffle[chunk * 16 + i] = static_cast<uint8_t>(columnSource[chunk * 16 + i] - first);
  }
  ForEachWindowRow(widths, [](const uint8_t* source, uint8_t* dest, bool twice) {
    if (twice) {
      ShuffleLine<true>(source, dest);
    } else {
      ShuffleLine<false>(source, dest);
    }
  });
}
#endif

}  // namespace

bool ZoomCopyAvailable(ZoomCopy copy) {
  switch (copy) {
    case ZoomCopy::Gathered:
      return true;
    case ZoomCopy::Shuffled:
#ifdef KELVARO_ZOOM_SHUFFLE
      return __builtin_cpu_supports("ssse3");
#else
      return false;
#endif
  }
  return false;
}

void ZoomBlitWith(ZoomCopy copy) {
  switch (copy) {
    case ZoomCopy::Gathered:
      ZoomBlitGathered();
      return;
    case ZoomCopy::Shuffled:
#ifdef KELVARO_ZOOM_SHUFFLE
      ZoomBlitShuffled();
#endif
      return;
  }
}

void ZoomBlit() {
  static const ZoomCopy fastest =
      ZoomCopyAvailable(ZoomCopy::Shuffled) ? ZoomCopy::Shuffled : ZoomCopy::Gathered;
  ZoomBlitWith(fastest);
}

void StepZoom() {
  const int16_t step = static_cast<int16_t>(1 + introState.zoomLevel / 15);
  if (introState.zoomShrinking == 0) {
    introState.zoomLevel = static_cast<int16_t>(introState.zoomLevel + step);
  } else {
    introState.zoomLevel = static_cast<int16_t>(introState.zoomLevel - step);
  }
  if (introState.zoomLevel >= 100) {
    introState.zoomLevel = 100;
    introState.zoomShrinking = 1;
  }
  if (introState.zoomLevel <= 0) {
    introState.zoomLevel = 0;
    introState.zoomShrinking = 0;
  }
}

}  // namespace kelvaro
