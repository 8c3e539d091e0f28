#include "platform/picture/crt_scaler.h"

#include <algorithm>
#include <cstring>

namespace kelvaro::platform {

namespace {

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
  nearest_.Resize(width, height, Sampling::Centre, SourceWidth, ScanLines);
  for (auto& line : lines_) line.resize(SourceWidth);
  black_.assign(SourceWidth, 0xFF000000u);
}

const uint32_t* CrtScaler::Line(const uint8_t* screen, const std::array<uint32_t, 256>& colours,
                                int line) {
  if (line >= SourceHeight) return black_.data();
  for (size_t k = 0; k < lines_.size(); ++k) {
    if (lineIndex_[k] == line) return lines_[k].data();
  }
  // Lines are asked for in order: the slot of the smaller index is the one done with.
  const size_t k = lineIndex_[0] <= lineIndex_[1] ? 0 : 1;
  ConvertLine(screen + line * SourceWidth, colours, lines_[k].data());
  lineIndex_[k] = line;
  return lines_[k].data();
}

void CrtScaler::Scale(const uint8_t* screen, const std::array<uint32_t, 256>& colours,
                      void* destination, ptrdiff_t pitchBytes) {
  lineIndex_ = {-1, -1};
  nearest_.ScaleRows(
      [&](int scan, uint32_t* out) {
        const int line = scan / 2;
        const uint32_t* own = Line(screen, colours, line);
        if (scan % 2 == 0) {
          std::memcpy(out, own, SourceWidth * sizeof(uint32_t));
        } else {
          DarkenLine(own, Line(screen, colours, line + 1), out);
        }
      },
      destination, pitchBytes);
}

}  // namespace kelvaro::platform
