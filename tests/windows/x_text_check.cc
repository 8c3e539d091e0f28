// Looks at the text mode a window shows: whether the given rows hold the text of a frame dump's
// final text screen, cell by cell. Usage: x_text_check TITLE DUMP ROW... A cell matches when
// the share of its lit pixels is within a tenth of the dump's raster's and its lit pixels have
// the cell's text colour; the picture's place is the window's 4:3 rectangle, as the window
// draws it. Prints each row as the window shows it and as the dump has it ('#' a lit cell).
// Tries for up to 90 s (the text may still be coming, on a busy machine slowly); status 0 when
// every cell matches.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../e2e/x_find_window.h"
#include "platform/sdl/sdl_frame.h"
#include "platform/vga_text/text_raster.h"

namespace {

using kelvaro::platform::TextCellHeight;
using kelvaro::platform::TextCellWidth;
using kelvaro::platform::TextColumns;
using kelvaro::platform::TextModeColours;
using kelvaro::platform::TextRasterHeight;
using kelvaro::platform::TextRasterWidth;
using kelvaro::platform::TextRows;

constexpr int LitLevel = 48;         // a component above this: not the black background
constexpr int ColourTolerance = 24;  // per component, for the renderer's rounding
constexpr double ShareTolerance = 0.1;

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

struct Cell {
  double lit = 0;               // share of lit pixels
  std::array<int, 3> colour{};  // mean of the lit pixels
};

std::vector<uint8_t> RasterOf(const std::string& dumpPath) {
  std::ifstream in(dumpPath, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::string head =
      "text raster " + std::to_string(TextRasterWidth * TextRasterHeight) + "\n";
  const size_t at = bytes.find(head);
  if (at == std::string::npos ||
      bytes.size() < at + head.size() + TextRasterWidth * TextRasterHeight) {
    return {};
  }
  return {bytes.begin() + static_cast<std::ptrdiff_t>(at + head.size()),
          bytes.begin() +
              static_cast<std::ptrdiff_t>(at + head.size() + TextRasterWidth * TextRasterHeight)};
}

Cell ExpectedCell(const std::vector<uint8_t>& raster, int column, int row) {
  Cell cell;
  int lit = 0;
  for (int y = 0; y < TextCellHeight; ++y) {
    for (int x = 0; x < TextCellWidth; ++x) {
      const uint8_t index =
          raster[((row - 1) * TextCellHeight + y) * TextRasterWidth + column * TextCellWidth + x];
      const auto& rgb = TextModeColours[index & 0x0F];
      if (rgb[0] <= LitLevel && rgb[1] <= LitLevel && rgb[2] <= LitLevel) continue;
      ++lit;
      for (int c = 0; c < 3; ++c) cell.colour[c] += rgb[c];
    }
  }
  cell.lit = lit / double(TextCellWidth * TextCellHeight);
  for (int c = 0; c < 3; ++c) cell.colour[c] = lit > 0 ? cell.colour[c] / lit : 0;
  return cell;
}

Cell ShownCell(XImage* image, const kelvaro::platform::sdl::Rect& rect, int column, int row) {
  const int x0 = rect.x + column * rect.w / TextColumns,
            x1 = rect.x + (column + 1) * rect.w / TextColumns;
  const int y0 = rect.y + (row - 1) * rect.h / TextRows, y1 = rect.y + row * rect.h / TextRows;
  Cell cell;
  int lit = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const std::array<int, 3> rgb{static_cast<int>((pixel & image->red_mask) >> 16),
                                   static_cast<int>((pixel & image->green_mask) >> 8),
                                   static_cast<int>(pixel & image->blue_mask)};
      if (rgb[0] <= LitLevel && rgb[1] <= LitLevel && rgb[2] <= LitLevel) continue;
      ++lit;
      for (int c = 0; c < 3; ++c) cell.colour[c] += rgb[c];
    }
  }
  const int area = std::max(1, (x1 - x0) * (y1 - y0));
  cell.lit = lit / double(area);
  for (int c = 0; c < 3; ++c) cell.colour[c] = lit > 0 ? cell.colour[c] / lit : 0;
  return cell;
}

bool Matches(const Cell& shown, const Cell& expected) {
  if (std::abs(shown.lit - expected.lit) > ShareTolerance) return false;
  if (expected.lit == 0) return true;
  for (int c = 0; c < 3; ++c) {
    if (std::abs(shown.colour[c] - expected.colour[c]) > ColourTolerance) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s TITLE DUMP ROW...\n", argv[0]);
    return 1;
  }
  const std::vector<uint8_t> raster = RasterOf(argv[2]);
  if (raster.empty()) {
    std::fprintf(stderr, "x_text_check: no text raster in %s\n", argv[2]);
    return 1;
  }
  std::vector<int> rows;
  for (int i = 3; i < argc; ++i) rows.push_back(std::atoi(argv[i]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSetErrorHandler(IgnoreErrors);
  std::string report;
  for (int attempt = 0; attempt < 180; ++attempt) {
    if (attempt > 0) usleep(500'000);
    const Window window = e2e::FindByTitle(display, DefaultRootWindow(display), argv[1]);
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      report = "no window titled " + std::string(argv[1]) + " to look at\n";
      continue;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) continue;
    const auto rect = kelvaro::platform::sdl::PictureRect(attributes.width, attributes.height);
    bool all = true;
    report.clear();
    for (const int row : rows) {
      std::string shownRow, expectedRow;
      for (int column = 0; column < TextColumns; ++column) {
        const Cell shown = ShownCell(image, rect, column, row);
        const Cell expected = ExpectedCell(raster, column, row);
        shownRow += shown.lit > 0 ? '#' : '.';
        expectedRow += expected.lit > 0 ? '#' : '.';
        all = all && Matches(shown, expected);
      }
      report += "row " + std::to_string(row) + " shown    " + shownRow + "\n";
      report += "row " + std::to_string(row) + " expected " + expectedRow + "\n";
    }
    XDestroyImage(image);
    if (all) {
      std::fputs(report.c_str(), stdout);
      XCloseDisplay(display);
      return 0;
    }
  }
  std::fputs(report.c_str(), stdout);
  std::fprintf(stderr, "x_text_check: the window's text differs from the dump's\n");
  XCloseDisplay(display);
  return 1;
}
