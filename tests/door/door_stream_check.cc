// What a caller of the door received, looked at:
//   door_stream_check subset STREAM          only code page 437 text and the ANSI subset (cursor
//                                            position, colour attributes, clear, cursor shown or
//                                            hidden); exit 1 and the first offence otherwise
//   door_stream_check cut STREAM             the bytes before the last sequence begun, so that
//                                            what arrived so far renders whole
//   door_stream_check shape PNG DATA_FILE    the picture ansilove drew of that has the shape
//                                            of a frame of the animation
//   door_stream_check credits PNG            the closing as ansilove drew it: text on rows 2
//                                            and 3 only, blue above green
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chafa/intro_frames.h"
#include "platform/chafa/half_blocks.h"
#include "platform/door/door_display.h"
#include "support/png_rgb.h"

namespace {

using kelvaro::platform::chafa::HalfBlockSampler;
using kelvaro::platform::chafa::PicturePlace;

// ansilove's cells.
constexpr int CellWidthPx = 8;
constexpr int CellHeightPx = 16;

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Sequence {
  size_t length = 0;  // 0: not a sequence of the subset
  char final = 0;
  std::vector<int> parameters;
  bool question = false;
};

// The control sequence at text[at] (an ESC), as far as the subset has it.
Sequence ReadSequence(const std::string& text, size_t at) {
  Sequence sequence;
  size_t i = at + 1;
  if (i >= text.size() || text[i] != '[') return sequence;
  ++i;
  if (i < text.size() && text[i] == '?') {
    sequence.question = true;
    ++i;
  }
  int value = -1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';') {
      sequence.parameters.push_back(value < 0 ? 0 : value);
      value = -1;
    } else {
      break;
    }
  }
  if (i >= text.size()) return sequence;
  if (value >= 0) sequence.parameters.push_back(value);
  sequence.final = text[i];
  sequence.length = i + 1 - at;
  return sequence;
}

bool InSubset(const Sequence& s) {
  if (s.question) {
    return (s.final == 'h' || s.final == 'l') && s.parameters == std::vector<int>{25};
  }
  switch (s.final) {
    case 'H':
      return s.parameters.empty() || s.parameters.size() == 2;
    case 'J':
      return s.parameters == std::vector<int>{2};
    case 'm':
      for (const int p : s.parameters) {
        if (!(p == 0 || p == 1 || p == 5 || (p >= 30 && p <= 37) || (p >= 40 && p <= 47))) {
          return false;
        }
      }
      return true;
    default:
      return false;
  }
}

int Subset(const std::string& stream) {
  for (size_t i = 0; i < stream.size();) {
    const auto b = static_cast<uint8_t>(stream[i]);
    if (b == 0x1B) {
      const Sequence s = ReadSequence(stream, i);
      if (s.length == 0 || !InSubset(s)) {
        std::printf("offset %zu: %s\n", i, stream.substr(i, 16).c_str());
        return 1;
      }
      i += s.length;
      continue;
    }
    if (b < 0x20 && b != '\r' && b != '\n') {
      std::printf("offset %zu: control byte %u\n", i, b);
      return 1;
    }
    ++i;
  }
  return 0;
}

int Cut(const std::string& stream) {
  const size_t escape = stream.rfind('\x1b');
  std::printf("%zu\n", escape == std::string::npos ? stream.size() : escape);
  return 0;
}

int Difference(const uint8_t* pixel, uint32_t rgb) {
  int most = 0;
  for (int c = 0; c < 3; ++c) {
    most = std::max(most, std::abs(pixel[c] - static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF)));
  }
  return most;
}

// The mean difference of each half of each cell of the picture (the colour at its middle) from
// the screen's mean there, and how many halves are near it.
struct Match {
  long difference = 0;
  long near = 0;
};

Match Compare(const std::vector<uint8_t>& pixels, int width, int height,
              const HalfBlockSampler& screen, const PicturePlace& place) {
  Match match;
  long halves = 0;
  for (int y = 0; y < place.rows; ++y) {
    for (int x = 0; x < place.columns; ++x) {
      for (int half = 0; half < 2; ++half) {
        const int px = (place.column + x) * CellWidthPx + CellWidthPx / 2;
        const int py = (place.row + y) * CellHeightPx + half * CellHeightPx / 2 + CellHeightPx / 4;
        if (px >= width || py >= height) return {255, 0};
        const uint8_t* pixel = &pixels[static_cast<size_t>((py * width + px) * 3)];
        const int d = Difference(pixel, half == 0 ? screen.Upper(x, y) : screen.Lower(x, y));
        match.difference += d;
        match.near += d <= 96;  // 16 colours are far apart
        ++halves;
      }
    }
  }
  match.difference /= halves;
  match.near = match.near * 100 / halves;
  return match;
}

// A picture of the animation (which frame the caller saw is not known) has the shape of the
// frame it matches best: most of its halves near the frame's there, and a third nearer it as a
// whole than to the same frame upside down.
int Shape(const char* png, const char* dataFile) {
  constexpr int Frames = 700;  // ten seconds of the animation
  int width = 0, height = 0;
  const std::vector<uint8_t> pixels = kelvaro::testing_support::ReadPngRgb(png, &width, &height);
  const auto screens = kelvaro::testing_support::CaptureIntroScreens(dataFile, Frames);
  if (pixels.empty() || screens.animation.empty()) {
    std::printf("cannot read %s or run %s\n", png, dataFile);
    return 1;
  }
  const PicturePlace place = kelvaro::platform::door::DoorPicturePlace(80, 25);
  HalfBlockSampler sampler;
  sampler.Resize(place.columns, place.rows);
  Match best{1 << 30, 0};
  size_t bestFrame = 0;
  for (size_t i = 0; i < screens.animation.size(); ++i) {
    const auto& shot = screens.animation[i];
    sampler.Sample(shot.screen.data(), shot.dac.ShownColours());
    const Match match = Compare(pixels, width, height, sampler, place);
    if (match.difference < best.difference) {
      best = match;
      bestFrame = i;
    }
  }
  const auto& shot = screens.animation[bestFrame];
  constexpr int Width = kelvaro::pc::Vga::ScreenWidth, Height = kelvaro::pc::Vga::ScreenHeight;
  std::vector<uint8_t> flipped(shot.screen.size());
  for (int y = 0; y < Height; ++y) {
    std::copy_n(shot.screen.begin() + (Height - 1 - y) * Width, Width, flipped.begin() + y * Width);
  }
  sampler.Sample(flipped.data(), shot.dac.ShownColours());
  const Match upsideDown = Compare(pixels, width, height, sampler, place);
  std::printf("frame %zu: mean difference %ld, %ld%% of the halves near; upside down %ld\n",
              bestFrame, best.difference, best.near, upsideDown.difference);
  return best.near >= 80 && best.difference * 3 <= upsideDown.difference * 2 ? 0 : 1;
}

// Rows 2 and 3 hold text, row 2 in blue and row 3 in green; the other rows are black.
int Credits(const char* png) {
  int width = 0, height = 0;
  const std::vector<uint8_t> pixels = kelvaro::testing_support::ReadPngRgb(png, &width, &height);
  if (pixels.empty()) return 1;
  int blue = 0, green = 0, elsewhere = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 3)];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      const int row = y / CellHeightPx + 1;
      if (row == 2 && p[2] > p[0] && p[2] > p[1]) {
        ++blue;
      } else if (row == 3 && p[1] > p[0] && p[1] > p[2]) {
        ++green;
      } else {
        ++elsewhere;
      }
    }
  }
  std::printf("blue on row 2 %d, green on row 3 %d, elsewhere %d\n", blue, green, elsewhere);
  return blue > 100 && green > 100 && elsewhere == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "subset") return Subset(ReadAll(argv[2]));
  if (mode == "cut") return Cut(ReadAll(argv[2]));
  if (mode == "shape" && argc > 3) return Shape(argv[2], argv[3]);
  if (mode == "credits") return Credits(argv[2]);
  std::fprintf(stderr, "usage: door_stream_check subset|cut|shape|credits ...\n");
  return 2;
}
