/*
 * Checks the arithmetic that places a 4:3 picture in a terminal, and the pixels per cell for a
 * picture the terminal stretches. Both tests run tables of hand-made sizes through functions whose
 * results depend on the arguments alone. The first gives cell counts and pixel sizes to
 * FitPicture; the second gives finished placements to StretchedPictureCellPx with a 320x200
 * source.
 */
#include "platform/chafa/picture_fit.h"

#include <gtest/gtest.h>

namespace kelvaro::platform::chafa {
namespace {

TEST(PictureFit, LargestCentredFourByThree) {
  struct Row {
    const char* what;
    TerminalSize size;
    bool keepLastRow;
    PicturePlace expected;
  };
  // Sizes are columns, rows, then pixels; zero pixels, or fewer than one a cell, mean cells of
  // 10x20. Places are column, row, columns, rows, then the cell's pixels. For 80x25, 500 pixels of
  // height ask for 666.7 of width, so 67 columns, and the 13 spare ones leave 6 on the left.
  const Row rows[] = {
      {"160x50, cells of unknown size", {160, 50, 0, 0}, false, {13, 0, 133, 50, 10, 20}},
      {"80x24, cells of unknown size", {80, 24, 0, 0}, false, {8, 0, 64, 24, 10, 20}},
      {"80x25: the width rounds to the nearest cell",
       {80, 25, 0, 0},
       false,
       {6, 0, 67, 25, 10, 20}},
      {"tall and narrow: the width fills", {40, 100, 0, 0}, false, {0, 42, 40, 15, 10, 20}},
      {"cells of 8x16 pixels", {80, 24, 640, 384}, false, {8, 0, 64, 24, 8, 16}},
      {"square cells", {80, 24, 640, 192}, false, {24, 0, 32, 24, 8, 8}},
      {"cells of 6x13 pixels (xterm's fixed font)",
       {80, 24, 480, 312},
       false,
       {5, 0, 69, 24, 6, 13}},
      {"pixels reported smaller than the cells: not believed",
       {80, 24, 40, 12},
       false,
       {8, 0, 64, 24, 10, 20}},
      {"a sixel picture leaves the last row", {33, 13, 330, 260}, true, {0, 0, 32, 12, 10, 20}},
      {"one cell", {1, 1, 0, 0}, false, {0, 0, 1, 1, 10, 20}},
      {"one row kept free of one: nothing fits", {80, 1, 0, 0}, true, {0, 0, 0, 0, 0, 0}},
      {"no size", {0, 0, 0, 0}, false, {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    const PicturePlace place = FitPicture(row.size, row.keepLastRow);
    EXPECT_EQ(place, row.expected) << row.what << ": got " << place.columns << "x" << place.rows
                                   << " at " << place.column << "," << place.row;
    // Leaves out the single cell and the empty places, whose zero sizes would divide by zero.
    if (place.columns >= 20) {
      // The picture in pixels is 4:3 to within a cell.
      const double width = place.columns * place.cellWidthPx;
      const double height = place.rows * place.cellHeightPx;
      // The tolerance is one column plus one row, as shares of the picture: 67x25 cells give 1.34
      // against 1.333, with about 0.073 allowed.
      EXPECT_NEAR(width / height, 4.0 / 3.0,
                  4.0 / 3.0 * (place.cellWidthPx / width + place.cellHeightPx / height))
          << row.what;
    }
  }
}

TEST(PictureFit, AStretchedPictureHasTheSourcesPixelsAndNoMore) {
  struct Row {
    const char* what;
    PicturePlace place;
    CellPixels expected;
  };
  // Each cell gets the fewest whole pixels that cover the source, up to the cell's own size: 320 /
  // 131 rounds up to 3 and 200 / 49 to 5. At 16x10 cells 20x20 would be needed, so the cell's 8x16
  // is the limit.
  const Row rows[] = {
      {"131x49 cells of 10x20: 3x5 pixels a cell, 393x245", {14, 0, 131, 49, 10, 20}, {3, 5}},
      {"32x12 cells: 10x17, 320x204", {0, 0, 32, 12, 10, 20}, {10, 17}},
      {"320x200 cells: one pixel each", {0, 0, 320, 200, 10, 20}, {1, 1}},
      {"cells smaller than the source needs: all they have", {0, 0, 16, 10, 8, 16}, {8, 16}},
      {"nothing placed", {0, 0, 0, 0, 0, 0}, {0, 0}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(StretchedPictureCellPx(row.place, 320, 200), row.expected) << row.what;
  }
}

}  // namespace
}  // namespace kelvaro::platform::chafa
