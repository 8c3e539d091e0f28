#include "platform/picture/picture_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvaro::platform {

namespace {

// The source position whose pixel destination position i of count shows.
int SourceUnder(Sampling sampling, int i, int count, int sourceCount) {
  const int64_t halfStep = sampling == Sampling::Centre ? 1 : 0;
  return static_cast<int>((2 * static_cast<int64_t>(i) + halfStep) * sourceCount /
                          (2 * static_cast<int64_t>(count)));
}

void ConvertRow(const uint8_t* indices, int count, const DisplayColourTable& colours,
                uint32_t* out) {
  for (int x = 0; x < count; ++x) out[x] = colours[indices[x]];
}

#if defined(__SSE2__)
// Four colours at a time, repeated 2, 3 or k >= 4 times by shuffles and whole-vector stores.
// Resize takes these only for a count that is a multiple of 4.
void RepeatTwice(const uint32_t* line, int count, uint32_t* row) {
  for (int x = 0; x < count; x += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x), _mm_unpacklo_epi32(c, c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x + 4), _mm_unpackhi_epi32(c, c));
  }
}

void RepeatThrice(const uint32_t* line, int count, uint32_t* row) {
  for (int x = 0; x < count; x += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
    uint32_t* out = row + 3 * x;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi32(c, 0x40));      // 0001
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_shuffle_epi32(c, 0xA5));  // 1122
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_shuffle_epi32(c, 0xFE));  // 2333
  }
}

// Each colour's run is written as whole vectors that may reach into the next run, which the
// next colour then overwrites; the last run is written exactly, so nothing passes the row.
void RepeatMany(const uint32_t* line, int count, uint32_t* row, int factor) {
  const int vectors = (factor + 3) / 4;
  for (int x = 0; x + 1 < count; ++x) {
    const __m128i c = _mm_set1_epi32(static_cast<int>(line[x]));
    uint32_t* out = row + x * factor;
    for (int v = 0; v < vectors; ++v) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * v), c);
  }
  const int last = count - 1;
  std::fill_n(row + last * factor, factor, line[last]);
}
#else
void RepeatTwice(const uint32_t* line, int count, uint32_t* row) {
  for (int x = 0; x < count; ++x) row[2 * x] = row[2 * x + 1] = line[x];
}
void RepeatThrice(const uint32_t* line, int count, uint32_t* row) {
  for (int x = 0; x < count; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = line[x];
}
void RepeatMany(const uint32_t* line, int count, uint32_t* row, int factor) {
  for (int x = 0; x < count; ++x) std::fill_n(row + x * factor, factor, line[x]);
}
#endif

}  // namespace

void PictureScaler::Resize(int width, int height, Sampling sampling, int sourceWidth,
                           int sourceHeight) {
  width = std::max(1, width);
  height = std::max(1, height);
  sourceWidth = std::max(1, sourceWidth);
  sourceHeight = std::max(1, sourceHeight);
  if (width == width_ && height == height_ && sampling == sampling_ &&
      sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_) {
    return;
  }
  width_ = width;
  height_ = height;
  sampling_ = sampling;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  // The repeating copies take four source pixels at a time.
  wholeFactor_ = width % sourceWidth == 0 && sourceWidth % 4 == 0 ? width / sourceWidth : 0;
  sourceColumn_.resize(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    sourceColumn_[x] = static_cast<uint16_t>(SourceUnder(sampling, x, width, sourceWidth));
  // Source row r covers the destination rows firstRow_[r] up to firstRow_[r + 1]; below 1x
  // some cover none.
  firstRow_.resize(static_cast<size_t>(sourceHeight) + 1);
  for (int r = 0, y = 0; r <= sourceHeight; ++r) {
    while (y < height && SourceUnder(sampling, y, height, sourceHeight) < r) ++y;
    firstRow_[r] = y;
  }
  line_.resize(static_cast<size_t>(sourceWidth));
}

void PictureScaler::ExpandRow(const uint32_t* line, uint32_t* row) const {
  switch (wholeFactor_) {
    case 1:
      std::memcpy(row, line, static_cast<size_t>(sourceWidth_) * sizeof(uint32_t));
      return;
    case 2:
      RepeatTwice(line, sourceWidth_, row);
      return;
    case 3:
      RepeatThrice(line, sourceWidth_, row);
      return;
    case 0: {
      const uint16_t* columns = sourceColumn_.data();
      for (int x = 0; x < width_; ++x) row[x] = line[columns[x]];
      return;
    }
    default:
      RepeatMany(line, sourceWidth_, row, wholeFactor_);
      return;
  }
}

void PictureScaler::Scale(const uint8_t* source, const DisplayColourTable& colours,
                          void* destination, ptrdiff_t pitchBytes) {
  ScaleRows(
      [&](int r, uint32_t* line) {
        ConvertRow(source + static_cast<ptrdiff_t>(r) * sourceWidth_, sourceWidth_, colours, line);
      },
      destination, pitchBytes);
}

bool ShownPicture::Update(const uint8_t* screen, const DisplayColourTable& colours) {
  if (known_ && colours == colours_ && std::memcmp(screen, screen_.data(), screen_.size()) == 0)
    return false;
  std::memcpy(screen_.data(), screen, screen_.size());
  colours_ = colours;
  known_ = true;
  return true;
}

}  // namespace kelvaro::platform
