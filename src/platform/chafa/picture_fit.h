// Where the 4:3 picture stands on a terminal of some size in cells: as large as fits, centred,
// in whole cells. Cells are as wide and tall as the terminal reports, or, where it does not,
// twice as tall as wide, as most fonts are.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kelvaro::platform::chafa {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int widthPx = 0;  // the whole text area in pixels; 0 where the terminal does not say
  int heightPx = 0;
  bool operator==(const TerminalSize&) const = default;
};

struct PicturePlace {
  int column = 0;  // the top-left cell, counted from 0
  int row = 0;
  int columns = 0;  // 0 when nothing fits
  int rows = 0;
  int cellWidthPx = 0;  // the pixels of one cell that a pixel picture is drawn with
  int cellHeightPx = 0;
  bool operator==(const PicturePlace&) const = default;
};

// A cell of a terminal that does not report pixels, for pictures drawn in pixels.
constexpr int AssumedCellWidthPx = 10;
constexpr int AssumedCellHeightPx = 20;

// keepLastRow leaves the bottom row free: a pixel picture that reached it would scroll the
// screen when the cursor moves below it.
inline PicturePlace FitPicture(const TerminalSize& size, bool keepLastRow) {
  PicturePlace place;
  const int rows = size.rows - (keepLastRow ? 1 : 0);
  if (size.columns <= 0 || rows <= 0) return place;
  const bool knownPixels = size.widthPx >= size.columns && size.heightPx >= size.rows;
  place.cellWidthPx = knownPixels ? size.widthPx / size.columns : AssumedCellWidthPx;
  place.cellHeightPx = knownPixels ? size.heightPx / size.rows : AssumedCellHeightPx;
  const int64_t widthPx = static_cast<int64_t>(size.columns) * place.cellWidthPx;
  const int64_t heightPx = static_cast<int64_t>(rows) * place.cellHeightPx;
  if (widthPx * 3 <= heightPx * 4) {
    place.columns = size.columns;
    place.rows = static_cast<int>((widthPx * 3 / 4 + place.cellHeightPx / 2) / place.cellHeightPx);
  } else {
    place.rows = rows;
    place.columns =
        static_cast<int>((heightPx * 4 / 3 + place.cellWidthPx / 2) / place.cellWidthPx);
  }
  place.columns = std::clamp(place.columns, 1, size.columns);
  place.rows = std::clamp(place.rows, 1, rows);
  place.column = (size.columns - place.columns) / 2;
  place.row = (rows - place.rows) / 2;
  return place;
}

struct CellPixels {
  int width = 0;
  int height = 0;
  bool operator==(const CellPixels&) const = default;
};

// The pixels per cell of a picture that the terminal stretches over the place's cells itself
// (kitty, iTerm2): the fewest that still give the image the source's width and height in
// pixels, never more than the cells have. A larger image would show nothing more of a
// 320x200 screen, only take longer to send.
inline CellPixels StretchedPictureCellPx(const PicturePlace& place, int sourceWidth,
                                         int sourceHeight) {
  if (place.columns <= 0 || place.rows <= 0) return {};
  const auto fewest = [](int pixels, int cells, int most) {
    return std::clamp((pixels + cells - 1) / cells, 1, std::max(most, 1));
  };
  return {fewest(sourceWidth, place.columns, place.cellWidthPx),
          fewest(sourceHeight, place.rows, place.cellHeightPx)};
}

}  // namespace kelvaro::platform::chafa
