#include "platform/picture/crt_scaler.h"

#include <algorithm>
#include <cstring>

namespace kelvaro::platform {

namespace {

int SourceUnder(int i, int count, int sourceCount) {
  return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * sourceCount /
                          (2 * static_cast<int64_t>(count)));
}

void ConvertLine(const uint8_t* indices, const std::array<uint32_t, 256>& colours, uint32_t* out) {
  for (int x = 0; x < CrtScaler::SourceWidth; ++x) out[x] = colours[indices[x]];
}

// DarkChannel on all three channels at once: red and blue side by side in one word, green in
// another, each with room for the sums (at most 5100 before the division).
void DarkenLine(const uint32_t* own, const uint32_t* below, uint32_t* out) {
  for (int x = 0; x < CrtScaler::SourceWidth; ++x) {
    const uint32_t redBlue = ((own[x] & 0xFF00FFu) * 3 + (below[x] & 0xFF00FFu)) * 5 >> 5;
    const uint32_t green = ((own[x] & 0xFF00u) * 3 + (below[x] & 0xFF00u)) * 5 >> 5;
    out[x] = 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0xFF00u);
  }
}

}  // namespace

void CrtScaler::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  wholeFactor_ = width % SourceWidth == 0 ? width / SourceWidth : 0;
  sourceColumn_.resize(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x)
    sourceColumn_[x] = static_cast<uint16_t>(SourceUnder(x, width, SourceWidth));
  // Scan line s covers the destination rows firstRow_[s] up to firstRow_[s + 1]; below 400
  // rows some cover none.
  firstRow_.resize(ScanLines + 1);
  for (int s = 0, y = 0; s <= ScanLines; ++s) {
    while (y < height && SourceUnder(y, height, ScanLines) < s) ++y;
    firstRow_[s] = y;
  }
  bright_.resize(SourceWidth);
  below_.resize(SourceWidth);
  dark_.resize(SourceWidth);
}

void CrtScaler::Scale(const uint8_t* screen, const std::array<uint32_t, 256>& colours,
                      void* destination, ptrdiff_t pitchBytes) {
  auto* const base = static_cast<uint8_t*>(destination);
  const size_t rowBytes = static_cast<size_t>(width_) * sizeof(uint32_t);
  const uint16_t* const columns = sourceColumn_.data();
  const auto expand = [&](const uint32_t* line, int first, int end) {
    auto* const row = reinterpret_cast<uint32_t*>(base + first * pitchBytes);
    if (wholeFactor_ > 0) {
      uint32_t* out = row;
      for (int x = 0; x < SourceWidth; ++x, out += wholeFactor_)
        std::fill_n(out, wholeFactor_, line[x]);
    } else {
      for (int x = 0; x < width_; ++x) row[x] = line[columns[x]];
    }
    for (int y = first + 1; y < end; ++y) std::memcpy(base + y * pitchBytes, row, rowBytes);
  };
  ConvertLine(screen, colours, bright_.data());
  for (int r = 0; r < SourceHeight; ++r) {
    // bright_ holds line r; below_ gets line r + 1, or black under the last.
    if (firstRow_[2 * r] != firstRow_[2 * r + 1])
      expand(bright_.data(), firstRow_[2 * r], firstRow_[2 * r + 1]);
    if (r + 1 < SourceHeight) {
      ConvertLine(screen + (r + 1) * SourceWidth, colours, below_.data());
    } else {
      std::fill(below_.begin(), below_.end(), 0xFF000000u);
    }
    if (firstRow_[2 * r + 1] != firstRow_[2 * r + 2]) {
      DarkenLine(bright_.data(), below_.data(), dark_.data());
      expand(dark_.data(), firstRow_[2 * r + 1], firstRow_[2 * r + 2]);
    }
    bright_.swap(below_);
  }
}

}  // namespace kelvaro::platform
