// What the scalers' tests share: a picture scaled into padded rows, and its check pixel by
// pixel, padding and the row below included, against what a reference says each should be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvaro::testing_support {

// What the padding and the row below the picture hold, before scaling and after.
constexpr uint32_t Untouched = 0x5A5A5A5Au;
constexpr int PaddingPixels = 3;

// The scaler's Width() x Height() picture of screen in colours, in rows padded by PaddingPixels
// and one row more than the picture.
template <class Scaler, class Colours>
std::vector<uint32_t> ScaleIntoPaddedRows(Scaler& scaler, const uint8_t* screen,
                                          const Colours& colours) {
  const int pitchPixels = scaler.Width() + PaddingPixels;
  std::vector<uint32_t> pixels(static_cast<size_t>(pitchPixels) * (scaler.Height() + 1), Untouched);
  scaler.Scale(screen, colours, pixels.data(), static_cast<ptrdiff_t>(pitchPixels) * 4);
  return pixels;
}

// "none", or the first pixel of rows of pitchPixels that is not what it should be: inside the
// width x height picture what reference(x, y) gives, outside it Untouched.
inline std::string FirstWrongPixel(const std::vector<uint32_t>& pixels, int width, int height,
                                   int pitchPixels,
                                   const std::function<uint32_t(int x, int y)>& reference) {
  for (int y = 0; y < height + 1; ++y) {
    for (int x = 0; x < pitchPixels; ++x) {
      const bool inside = x < width && y < height;
      const uint32_t want = inside ? reference(x, y) : Untouched;
      const size_t at = static_cast<size_t>(y) * pitchPixels + x;
      if (at < pixels.size() && pixels[at] != want) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")" +
               (inside ? "" : " outside the picture") + ": got " + std::to_string(pixels[at]) +
               ", want " + std::to_string(want);
      }
    }
  }
  return "none";
}

}  // namespace kelvaro::testing_support
