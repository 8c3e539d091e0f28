#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "logo/logo.h"
#include "state.h"

namespace kelvaro {

namespace {

constexpr long double Pi = 3.14159265358979323846264338327950288L;

int16_t Abs16(int16_t value) {
  return static_cast<int16_t>(std::abs(value));
}

// The integer stepper of the edge walk and of every line. Its major axis is x when |x| > |y|
// (strictly), else y; it takes major + 1 points, one step along the major axis between each
// two, and a step along the other axis when the error, grown by the minor length each time,
// reaches the major one (then less it). Point i therefore lies i steps along the major axis
// and floor(i * minor / major) along the other; a step is -1 for a negative component, else
// +1. Calls visit(i, dx, dy) with point i's distance from the start.
template <typename Visit>
void StepAlong(LogoPoint vector, Visit visit) {
  const int16_t lengthX = Abs16(vector.x);
  const int16_t lengthY = Abs16(vector.y);
  const bool xMajor = lengthX > lengthY;
  const int16_t major = xMajor ? lengthX : lengthY;
  const int16_t minor = xMajor ? lengthY : lengthX;
  const int majorStep = (xMajor ? vector.x : vector.y) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? vector.y : vector.x) < 0 ? -1 : 1;
  int along = 0;
  int across = 0;
  int16_t error = 0;
  for (int i = 0; i <= major; ++i) {
    if (xMajor) {
      visit(i, along, across);
    } else {
      visit(i, across, along);
    }
    along += majorStep;
    error = static_cast<int16_t>(error + minor);
    if (error >= major) {
      across += minorStep;
      error = static_cast<int16_t>(error - major);
    }
  }
}

bool InFrame(int x, int y) {
  return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

// Paints one logo pixel and then closes the gap to the neighbour below or to the right, if no
// line has painted that neighbour yet. Pixels off the frame are dropped; their in-frame
// neighbours are still filled, so that what lies inside comes out as if nothing were clipped.
void PutLogoPixel(int x, int y, int neighbourX, int neighbourY, uint8_t colour) {
  if (InFrame(x, y)) workFrame[y * ScreenWidth + x] = colour;
  if (InFrame(neighbourX, neighbourY)) {
    const int neighbour = neighbourY * ScreenWidth + neighbourX;
    if (workFrame[neighbour] == backgroundFrame[neighbour]) workFrame[neighbour] = colour;
  }
}

}  // namespace

LogoGeometry ComputeLogoGeometry(int16_t angle, int16_t centerX, int16_t centerY) {
  LogoGeometry g{};
  g.turn = static_cast<int16_t>(angle + 45);
  const long double theta = g.turn * Pi / 180.0L;
  g.a = static_cast<int16_t>(RoundHalfEven(std::cos(theta) * 100.0L));
  g.b = static_cast<int16_t>(RoundHalfEven(std::sin(theta) * 100.0L));
  g.first = {static_cast<int16_t>(centerX - g.a), static_cast<int16_t>(centerY - g.b)};
  g.second = {static_cast<int16_t>(centerX - g.b), static_cast<int16_t>(centerY + g.a)};
  g.third = {static_cast<int16_t>(centerX + g.b), static_cast<int16_t>(centerY - g.a)};
  g.edge = {static_cast<int16_t>(g.a - g.b), static_cast<int16_t>(g.a + g.b)};
  g.span = {static_cast<int16_t>(g.a + g.b), static_cast<int16_t>(g.b - g.a)};
  g.edgeXMajor = Abs16(g.edge.x) > Abs16(g.edge.y);
  g.spanXMajor = Abs16(g.span.x) > Abs16(g.span.y);
  g.length = g.edgeXMajor ? Abs16(g.edge.x) : Abs16(g.edge.y);
  return g;
}

void TraceSpan(LogoPoint span, SpanShape& shape) {
  shape.xMajor = Abs16(span.x) > Abs16(span.y);
  shape.length = shape.xMajor ? Abs16(span.x) : Abs16(span.y);
  StepAlong(span, [&](int i, int dx, int dy) {
    shape.offset[i] = dy * ScreenWidth + dx;
    shape.column[i] = TexCoord(shape.length, i);
    shape.dx[i] = static_cast<int16_t>(dx);
    shape.dy[i] = static_cast<int16_t>(dy);
  });
  // The columns never fall along a line, so each column's pixels follow those of the columns
  // before it.
  int column = 0;
  for (int i = 0; i <= shape.length; ++i) {
    while (column <= TexCoord(shape.length, i))
      shape.firstPixel[column++] = static_cast<uint8_t>(i);
  }
  while (column <= LogoSize) shape.firstPixel[column++] = static_cast<uint8_t>(shape.length + 1);
}

namespace {

// Eight bytes from p on, the first in the lowest byte, whatever the machine's byte order.
uint64_t LoadEightBytes(const uint8_t* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// 0x80 in every byte that is 0, and 0 in every other.
uint64_t ZeroBytes(uint64_t bytes) {
  constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((bytes & Low7) + Low7) | bytes | Low7);
}

}  // namespace

void ReadLogoRows(LogoRows& rows) {
  for (int u = 0; u < LogoSize; ++u)
    for (int v = 0; v < LogoSize; ++v) rows.texels[v][u] = logoImage[u * LogoSize + v];
  // A column holds the logo's rows one after the other, so eight rows are looked at in one
  // word: 18 words a column, the last one starting at row 135 with its first row left to the
  // word before.
  constexpr int Words = (LogoSize + 7) / 8;
  constexpr int LastWordRow = LogoSize - 8;
  constexpr uint64_t AllZero = 0x8080808080808080ull;
  uint64_t before[Words];  // the zero bytes of the column before; all are zero before the first
  std::fill(std::begin(before), std::end(before), AllZero);
  std::fill(std::begin(rows.boundCount), std::end(rows.boundCount), uint8_t{0});
  for (int u = 0; u <= LogoSize; ++u) {
    const uint8_t* const column = logoImage.data() + u * LogoSize;
    for (int word = 0; word < Words; ++word) {
      const bool last = word == Words - 1;
      const int firstRow = last ? LastWordRow : 8 * word;
      const uint64_t zero = u < LogoSize ? ZeroBytes(LoadEightBytes(column + firstRow)) : AllZero;
      uint64_t changed = zero ^ before[word];
      before[word] = zero;
      if (last) changed &= ~uint64_t{0} << (8 * (8 * word - LastWordRow));
      for (; changed != 0; changed &= changed - 1) {
        const int row = firstRow + std::countr_zero(changed) / 8;
        rows.bounds[row][rows.boundCount[row]++] = static_cast<uint8_t>(u);
      }
    }
  }
}

namespace {

// The pixels first up to stop of a line, all of them opaque and, with their fill neighbours,
// inside the frame; the neighbour is FillStep on in the frame, and is filled unless Fill is off.
template <int FillStep, bool Fill = true>
void DrawOpaqueRun(const SpanShape& shape, int first, int stop, ptrdiff_t start,
                   const uint8_t* texels) {
  uint8_t* const work = workFrame + start;
  const uint8_t* const background = backgroundFrame + start + FillStep;
  uint8_t* const fill = work + FillStep;
  for (int i = first; i < stop; ++i) {
    const uint8_t colour = texels[shape.column[i]];
    const ptrdiff_t at = shape.offset[i];
    work[at] = colour;
    if constexpr (!Fill) continue;
    const uint8_t below = fill[at];
    if (below == background[at]) fill[at] = colour;
  }
}

// The pixels first up to stop of a line as DrawOpaqueRun draws them, but those whose neighbours
// the next line paints over (coverRow's opaque runs) without the fill: what a neighbour held
// before that line comes is read only by other fills onto that same neighbour.
template <int FillStep>
void DrawCoveredRun(const SpanShape& shape, int first, int stop, ptrdiff_t start,
                    const uint8_t* texels, const LogoRows& rows, int coverRow) {
  const uint8_t* const bounds = rows.bounds[coverRow];
  for (int run = 0; run + 1 < rows.boundCount[coverRow] && first < stop; run += 2) {
    const int coverFirst = std::max<int>(first, shape.firstPixel[bounds[run]]);
    const int coverStop = std::min<int>(stop, shape.firstPixel[bounds[run + 1]]);
    if (coverFirst >= coverStop) continue;
    DrawOpaqueRun<FillStep>(shape, first, coverFirst, start, texels);
    DrawOpaqueRun<FillStep, false>(shape, coverFirst, coverStop, start, texels);
    first = coverStop;
  }
  DrawOpaqueRun<FillStep>(shape, first, stop, start, texels);
}

}  // namespace

void DrawTexturedSpan(int16_t startX, int16_t startY, uint8_t logoRow, const SpanShape& shape,
                      const LogoRows& rows, int coverRow) {
  const int fillX = shape.xMajor ? 0 : 1;
  const int fillY = shape.xMajor ? 1 : 0;
  const uint8_t* const texels = rows.texels[logoRow];
  const auto at = [&](int i, int& x, int& y) {
    x = static_cast<int16_t>(startX + shape.dx[i]);
    y = static_cast<int16_t>(startY + shape.dy[i]);
  };
  const auto clipped = [&](int i) {
    const uint8_t colour = texels[shape.column[i]];
    if (colour == 0) return;
    int x, y;
    at(i, x, y);
    PutLogoPixel(x, y, x + fillX, y + fillY, colour);
  };
  // Whether pixel i and its fill neighbour both lie in the frame. A line never turns back on
  // either axis, so the pixels for which this holds are one run of it, drawn unclipped; only
  // the pixels before and after that run are clipped one by one.
  const auto whole = [&](int i) {
    int x, y;
    at(i, x, y);
    return x >= 0 && y >= 0 && x + fillX < ScreenWidth && y + fillY < ScreenHeight;
  };
  const int last = shape.length;
  int begin = 0;
  for (; begin <= last && !whole(begin); ++begin) clipped(begin);
  int end = last + 1;
  while (end > begin && !whole(end - 1)) --end;

  const ptrdiff_t start = startY * ScreenWidth + startX;
  const uint8_t* const bounds = rows.bounds[logoRow];
  for (int run = 0; run + 1 < rows.boundCount[logoRow]; run += 2) {
    const int first = std::max<int>(begin, shape.firstPixel[bounds[run]]);
    const int stop = std::min<int>(end, shape.firstPixel[bounds[run + 1]]);
    if (first >= stop) continue;
    if (coverRow >= 0) {
      if (shape.xMajor) {
        DrawCoveredRun<ScreenWidth>(shape, first, stop, start, texels, rows, coverRow);
      } else {
        DrawCoveredRun<1>(shape, first, stop, start, texels, rows, coverRow);
      }
    } else if (shape.xMajor) {
      DrawOpaqueRun<ScreenWidth>(shape, first, stop, start, texels);
    } else {
      DrawOpaqueRun<1>(shape, first, stop, start, texels);
    }
  }
  for (int i = end; i <= last; ++i) clipped(i);
}

namespace {

// The logo read row by row, and the logo it was read from. The logo is loaded once and then
// only read, so it is read again only when it differs from that one: a comparison costs far less.
struct RowsOfLogo {
  bool read = false;
  LogoImage logo;
  LogoRows rows;
};
RowsOfLogo rowsOfLogo;

const LogoRows& CurrentLogoRows() {
  if (!rowsOfLogo.read || rowsOfLogo.logo != logoImage) {
    rowsOfLogo.logo = logoImage;
    ReadLogoRows(rowsOfLogo.rows);
    rowsOfLogo.read = true;
  }
  return rowsOfLogo.rows;
}

}  // namespace

void DrawRotatedLogo() {
  const LogoGeometry g =
      ComputeLogoGeometry(introState.angle, introState.centerX, introState.centerY);
  SpanShape shape;
  TraceSpan(g.span, shape);
  const LogoRows& rows = CurrentLogoRows();
  LogoPoint walk[LogoSize];
  StepAlong(g.edge, [&](int k, int dx, int dy) {
    walk[k] = {static_cast<int16_t>(dx), static_cast<int16_t>(dy)};
  });
  // Where the walk steps by the fill neighbour, the next line covers this one's neighbours.
  const int fillX = shape.xMajor ? 0 : 1;
  const int fillY = shape.xMajor ? 1 : 0;
  for (int k = 0; k <= g.length; ++k) {
    const bool covers =
        k < g.length && walk[k + 1].x - walk[k].x == fillX && walk[k + 1].y - walk[k].y == fillY;
    DrawTexturedSpan(static_cast<int16_t>(g.first.x + walk[k].x),
                     static_cast<int16_t>(g.first.y + walk[k].y), TexCoord(g.length, k), shape,
                     rows, covers ? TexCoord(g.length, k + 1) : -1);
  }
}

}  // namespace kelvaro
