/*
 * Checks the way from VGA screen memory to coloured half-block cells. A Screen supplies pixel
 * indices and a DAC, HalfBlockSampler averages the shown colours over the upper and lower half of
 * each cell, NearestColour maps a colour to the terminal's palette, and HalfBlockGrid joins the
 * two into symbol cells. Small screens with means worked out by hand pin the exact arithmetic; the
 * last test compares whole pictures, synthetic and from the intro, with what the chafa library
 * draws. A sampler needs Resize before Sample, and Sample before its colours are read.
 */
#include "platform/chafa/half_blocks.h"

#include <chafa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "chafa/intro_frames.h"
#include "platform/chafa/picture_fit.h"
#include "platform/vga_text/shown_screen.h"

namespace kelvaro::platform::chafa {
namespace {

constexpr int ScreenWidth = pc::Vga::ScreenWidth;
constexpr int ScreenHeight = pc::Vga::ScreenHeight;

// A screen whose pixel at x, y has index pixel(x, y); line 200, the spare one, is white.
struct Screen {
  std::vector<uint8_t> memory = std::vector<uint8_t>(pc::Vga::ScreenMemoryBytes, 0);
  pc::VgaDac dac;

  Screen(const std::function<uint8_t(int, int)>& pixel) {
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x)
        memory[static_cast<size_t>(y * ScreenWidth + x)] = pixel(x, y);
    }
    std::fill(memory.begin() + ScreenWidth * ScreenHeight, memory.end(), 255);
  }
  // DAC entry index as 6-bit components.
  Screen& Colour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    dac.Write(pc::VgaPort::DacWriteIndex, index);
    dac.Write(pc::VgaPort::DacData, red);
    dac.Write(pc::VgaPort::DacData, green);
    dac.Write(pc::VgaPort::DacData, blue);
    return *this;
  }
};

// Index 1 is red and index 2 blue, so in a mean the red byte tells the share of pixels where
// second is false and the blue byte the share where it is true.
Screen TwoColours(const std::function<bool(int, int)>& second) {
  Screen screen([&](int x, int y) { return static_cast<uint8_t>(second(x, y) ? 2 : 1); });
  screen.Colour(1, 63, 0, 0).Colour(2, 0, 0, 63).Colour(255, 63, 63, 63);
  return screen;
}

TEST(HalfBlockSampler, EachHalfIsTheMeanOfThePixelsItCovers) {
  struct Row {
    const char* what;
    Screen screen;
    int columns, rows;
    int column, row;
    uint32_t upper, lower;
  };
  const Row rows[] = {
      {"the top half red, the bottom blue: one cell's halves, the spare line unseen",
       TwoColours([](int, int y) { return y >= 100; }), 1, 1, 0, 0, 0xFF0000, 0x0000FF},
      {"one pixel per column, two lines per half: the pixel itself",
       TwoColours([](int x, int) { return x % 2 == 1; }), 320, 50, 5, 7, 0x0000FF, 0x0000FF},
      {"two pixels of each per column: their mean, rounded",
       TwoColours([](int x, int) { return x % 2 == 1; }), 160, 50, 20, 3, 0x800080, 0x800080},
      {"a third of the screen across: 53 1/3 red pixels of 106 2/3",
       TwoColours([](int x, int) { return x >= 160; }), 3, 1, 1, 0, 0x800080, 0x800080},
      {"a half row of 2.5 lines: a line covered half counts half",
       TwoColours([](int, int y) { return y % 5 >= 2; }), 1, 40, 0, 0, 0xCC0033, 0x0000FF},
      {"through the pixel mask: index 2 shows as 0, black",
       [] {
         Screen screen = TwoColours([](int, int y) { return y >= 100; });
         // The mask is ANDed with each index on its way to the DAC: 2 & 0xFD is 0, an entry left
         // black here, while 1 & 0xFD stays 1. The sampler therefore has to work from
         // ShownColours, not from the entries as written.
         screen.dac.Write(pc::VgaPort::DacPixelMask, 0xFD);
         return screen;
       }(),
       1, 1, 0, 0, 0xFF0000, 0x000000},
  };
  for (const Row& row : rows) {
    HalfBlockSampler sampler;
    sampler.Resize(row.columns, row.rows);
    sampler.Sample(row.screen.memory.data(), row.screen.dac.ShownColours());
    EXPECT_EQ(sampler.Upper(row.column, row.row), row.upper) << row.what;
    EXPECT_EQ(sampler.Lower(row.column, row.row), row.lower) << row.what;
  }
}

// One zero dimension empties both, so Rows is 0 although 10 were asked for. Sample must still be
// callable in that state, with nothing to fill.
TEST(HalfBlockSampler, NoCellsIsNothing) {
  HalfBlockSampler sampler;
  sampler.Resize(0, 10);
  EXPECT_EQ(sampler.Columns(), 0);
  EXPECT_EQ(sampler.Rows(), 0);
  const Screen screen([](int, int) { return 0; });
  sampler.Sample(screen.memory.data(), screen.dac.ShownColours());
}

TEST(NearestColour, ThePaletteEntryNearest) {
  struct Row {
    const char* what;
    ColourDepth depth;
    uint32_t rgb;
    uint32_t expected;
  };
  // In the 256-colour palette the cube starts at 16 with levels 0, 95, 135, 175, 215 and 255, and
  // the grey ramp at 232 with 8, 18 and so on to 238. 0x5A8AB0 is 90, 138, 176: levels 1, 2, 3, so
  // 16 + 36 + 12 + 3 = 67. Grey 128 is exactly ramp step 12, so 232 + 12 = 244. For 250 the cube's
  // 255 is 5 away and the ramp's 238 is 12 away.
  const Row rows[] = {
      {"direct colour is itself", ColourDepth::Direct, 0x123456, 0x123456},
      {"red: the cube's corner", ColourDepth::Indexed256, 0xFF0000, 196},
      {"each component to the cube's nearest level", ColourDepth::Indexed256, 0x5A8AB0, 67},
      {"a mid grey: the ramp, nearer than the cube's 135", ColourDepth::Indexed256, 0x808080, 244},
      {"near black: the cube's black, not the ramp's 8", ColourDepth::Indexed256, 0x020202, 16},
      {"white: the cube's, the ramp ends at 238", ColourDepth::Indexed256, 0xFAFAFA, 231},
      {"VGA brown is ANSI yellow", ColourDepth::Indexed16, 0xA05000, 3},
      {"light red", ColourDepth::Indexed16, 0xF06060, 9},
      {"VGA blue is ANSI blue", ColourDepth::Indexed16, 0x0000B0, 4},
      {"dark grey is bright black", ColourDepth::Indexed16, 0x606060, 8},
      {"eight colours: white is the grey", ColourDepth::Indexed8, 0xFFFFFF, 7},
      {"eight colours: bright cyan is cyan", ColourDepth::Indexed8, 0x55FFFF, 6},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(NearestColour(row.depth, row.rgb), row.expected) << row.what;
  }
}

TEST(NearestColour, EveryPaletteEntryIsItsOwnNearest) {
  // Entries 0 to 15 are left out. From 16 on no two entries share a colour: the ramp's greys end
  // in the digit 8 and the cube's levels in 0 or 5, so each one has a single nearest entry.
  for (uint32_t index = 16; index < 256; ++index) {
    EXPECT_EQ(NearestColour(ColourDepth::Indexed256, PaletteColour(ColourDepth::Indexed256, index)),
              index);
  }
  for (uint32_t index = 0; index < 16; ++index) {
    EXPECT_EQ(NearestColour(ColourDepth::Indexed16, PaletteColour(ColourDepth::Indexed16, index)),
              index);
  }
  // Cube levels 1, 2, 3 are 95, 135, 175, or 5F, 87, AF. Entry 255 is the last ramp grey, 8 + 10 *
  // 23 = 238 (0xEE).
  EXPECT_EQ(PaletteColour(ColourDepth::Indexed256, 16 + 36 * 1 + 6 * 2 + 3), 0x5F87AFu);
  EXPECT_EQ(PaletteColour(ColourDepth::Indexed256, 255), 0xEEEEEEu);
  EXPECT_EQ(PaletteColour(ColourDepth::Indexed16, 3), 0xAA5500u);
}

TEST(HalfBlockGrid, UpperHalvesInTheTerminalsColours) {
  const Screen screen = TwoColours([](int, int y) { return y >= 100; });
  HalfBlockSampler sampler;
  sampler.Resize(2, 1);
  sampler.Sample(screen.memory.data(), screen.dac.ShownColours());
  SymbolGrid grid;
  // The foreground carries the upper half and the background the lower. The same grid is filled
  // again at another depth below, so a call has to replace what the grid held, and the colours
  // change from palette indices to RGB.
  HalfBlockGrid(sampler, ColourDepth::Indexed16, grid);
  ASSERT_EQ(grid.columns, 2);
  ASSERT_EQ(grid.rows, 1);
  EXPECT_EQ(grid.At(1, 0), (SymbolCell{UpperHalf, 1, 4}))
      << "pure red and blue: the VGA's red and blue";
  HalfBlockGrid(sampler, ColourDepth::Direct, grid);
  EXPECT_EQ(grid.At(0, 0), (SymbolCell{UpperHalf, 0xFF0000, 0x0000FF}));
}

// chafa's half-block cells of a screen, as the terminal display drew them before it had its own:
// the upper half block alone, every glyph tried, no preprocessing, direct colour.
struct ChafaHalves {
  std::vector<uint32_t> upper, lower;
};

// Draws the screen with chafa at the size and cell shape of the given place, then reads every cell
// back as two colours. The vectors are filled row by row, so cell x, y is at y * columns + x.
ChafaHalves ChafaCells(const Screen& screen, const PicturePlace& place) {
  chafa_set_n_threads(1);
  std::vector<uint8_t> rgb(pc::Vga::ScreenBytes * 3);
  platform::WritePixels(platform::ShowGraphics(screen.memory.data(), screen.dac),
                        platform::PixelFormat::Rgb, rgb.data());
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  // With this one glyph in the map a cell can show two colours split at its middle, which makes it
  // comparable with the sampler's halves.
  chafa_symbol_map_add_by_range(symbols, UpperHalf, UpperHalf);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, place.columns, place.rows);
  chafa_canvas_config_set_cell_geometry(config, place.cellWidthPx, place.cellHeightPx);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_canvas_config_set_work_factor(config, 1.0f);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, rgb.data(), ScreenWidth, ScreenHeight,
                               ScreenWidth * 3);
  ChafaHalves halves;
  for (int y = 0; y < place.rows; ++y) {
    for (int x = 0; x < place.columns; ++x) {
      gint foreground = 0, background = 0;
      chafa_canvas_get_raw_colors_at(canvas, x, y, &foreground, &background);
      const gunichar symbol = chafa_canvas_get_char_at(canvas, x, y);
      const auto fg = static_cast<uint32_t>(foreground), bg = static_cast<uint32_t>(background);
      // The upper half block has its foreground above. A blank shows the background in both
      // halves. Any other glyph is read as a lower half block, background above and foreground
      // below.
      halves.upper.push_back(symbol == UpperHalf ? fg : bg);
      halves.lower.push_back(symbol == UpperHalf || symbol == U' ' ? bg : fg);
    }
  }
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  return halves;
}

// How far two colours are: the largest difference of a component.
int Difference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // The bytes are made int before subtracting, since an unsigned difference would wrap below
    // zero. For 0x800080 and 0x7F0084 the components differ by 4, 0 and 1, so the result is 4.
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF)));
  }
  return most;
}

TEST(HalfBlockSampler, AgreesWithChafa) {
  struct Row {
    std::string what;
    Screen screen;
  };
  std::vector<Row> rows;
  rows.push_back({"halves", TwoColours([](int, int y) { return y >= 100; })});
  rows.push_back({"vertical bands of 40", TwoColours([](int x, int) { return x / 40 % 2 == 1; })});
  {
    // Neighbouring diagonals differ by one step of red and green, a smooth gradient, except where
    // the index wraps from 63 to 0 and both jump over their full range.
    Screen ramp([](int x, int y) { return static_cast<uint8_t>((x + y) / 2 % 64); });
    for (uint8_t i = 0; i < 64; ++i) ramp.Colour(i, i, static_cast<uint8_t>(63 - i), 32);
    rows.push_back({"a diagonal ramp", ramp});
  }
  const auto shots = testing_support::CaptureIntroScreens(KELVARO_DATA_FILE, 60);
  // A missing data file gives empty lists, and the fixed indices below would then run past their
  // end, so the test has to stop here.
  ASSERT_FALSE(shots.animation.empty()) << "the data file " << KELVARO_DATA_FILE;
  for (const size_t frame : {size_t{2}, size_t{30}, size_t{58}}) {
    Screen screen([](int, int) { return 0; });
    // A captured screen has 64000 bytes, without the spare line; the sampler gets by with the 200
    // visible lines.
    screen.memory = shots.animation[frame].screen;
    screen.dac = shots.animation[frame].dac;
    rows.push_back({"animation frame " + std::to_string(frame), screen});
  }
  {
    Screen screen([](int, int) { return 0; });
    // The pixels of a fade shot are those of the last animation frame; the DAC alone tells the
    // passes apart.
    screen.memory = shots.fades[40].screen;
    screen.dac = shots.fades[40].dac;
    rows.push_back({"a pass of the fade to white", screen});
  }

  // The places of a 160x50 and an 80x25 terminal.
  for (const TerminalSize size : {TerminalSize{160, 50, 0, 0}, TerminalSize{80, 25, 0, 0}}) {
    const PicturePlace place = FitPicture(size, false);
    for (const Row& row : rows) {
      const ChafaHalves expected = ChafaCells(row.screen, place);
      HalfBlockSampler sampler;
      sampler.Resize(place.columns, place.rows);
      sampler.Sample(row.screen.memory.data(), row.screen.dac.ShownColours());
      std::vector<int> differences;
      for (int y = 0; y < place.rows; ++y) {
        for (int x = 0; x < place.columns; ++x) {
          const size_t i = static_cast<size_t>(y * place.columns + x);
          differences.push_back(Difference(sampler.Upper(x, y), expected.upper[i]));
          differences.push_back(Difference(sampler.Lower(x, y), expected.lower[i]));
        }
      }
      std::sort(differences.begin(), differences.end());
      // Sorted, the list gives percentiles by position: of 1000 differences these are entries 500,
      // 900 and 990. The nine above the last may be of any size, which leaves room for a few hard
      // edges.
      const int median = differences[differences.size() / 2];
      const int ninetieth = differences[differences.size() * 9 / 10];
      const int ninetyNinth = differences[differences.size() * 99 / 100];
      const std::string what =
          row.what + " at " + std::to_string(size.columns) + "x" + std::to_string(size.rows);
      // chafa blurs a little more (it stretches the screen to the cells' pixels first): edges
      // differ, most halves hardly.
      EXPECT_LE(median, 3) << what;
      EXPECT_LE(ninetieth, 16) << what;
      EXPECT_LE(ninetyNinth, 32) << what;
    }
  }
}

}  // namespace
}  // namespace kelvaro::platform::chafa
