/*
 * Describes the screen as palette indices plus a colour table, then turns that into bytes for a
 * display. ShowScreen picks the mode: graphics points straight at display memory, while text is
 * first drawn into the caller's raster. Either way the ShownScreen only borrows its indices, so
 * WritePixels has to run before that memory is freed or resized. PackedColours and ColourBytes
 * convert the table alone and leave the indices to the caller.
 */
#include "platform/vga_text/shown_screen.h"

#include <array>
#include <cstring>

namespace kelvaro::platform {

namespace {

template <int BytesPerPixel>
void Write(const ShownScreen& screen, uint8_t* out) {
  // The colours and the indices in locals: the output's bytes may alias anything, and the
  // compiler would otherwise reload both after every store.
  std::array<std::array<uint8_t, 4>, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {screen.colours[i][0], screen.colours[i][1], screen.colours[i][2], 0xFF};
  }
  const uint8_t* indices = screen.indices;
  const size_t count = static_cast<size_t>(screen.width) * screen.height;
  for (size_t i = 0; i < count; ++i, out += BytesPerPixel) {
    // Copies the first bytes of a four-byte entry: all of them for RGBA, and without the alpha for
    // RGB.
    std::memcpy(out, colours[indices[i]].data(), BytesPerPixel);
  }
}

}  // namespace

ShownScreen ShowGraphics(const uint8_t* screenMemory, const pc::VgaDac& dac) {
  return {pc::Vga::ScreenWidth, pc::Vga::ScreenHeight, screenMemory, dac.ShownColours()};
}

ShownScreen ShowText(const VgaCharacterSet& characters, const pc::TextScreen& text,
                     std::vector<uint8_t>& raster) {
  // A raster passed in again already has this size and is not reallocated.
  raster.resize(static_cast<size_t>(TextRasterWidth) * TextRasterHeight);
  DrawTextScreen(characters, text, raster.data());
  ShownScreen screen{TextRasterWidth, TextRasterHeight, raster.data(), {}};
  for (size_t i = 0; i < TextModeColours.size(); ++i) screen.colours[i] = TextModeColours[i];
  return screen;
}

ShownScreen ShowScreen(const pc::Vga& vga, const pc::TextScreen& text,
                       CharacterSetSource characters, std::vector<uint8_t>& raster) {
  if (vga.Mode() == pc::VideoMode::Graphics320x200x256) {
    return ShowGraphics(vga.ScreenMemory(), vga.Dac());
  }
  return ShowText(characters(), text, raster);
}

void WritePixels(const ShownScreen& screen, PixelFormat format, uint8_t* out) {
  if (format == PixelFormat::Rgb) {
    Write<3>(screen, out);
  } else {
    Write<4>(screen, out);
  }
}

std::array<uint32_t, 256> PackedColours(const ShownColourTable& colours) {
  std::array<uint32_t, 256> packed{};
  for (size_t i = 0; i < colours.size(); ++i) {
    // Red 12h, green 34h and blue 56h become 0xFF123456.
    packed[i] = 0xFF000000u | static_cast<uint32_t>(colours[i][0]) << 16 |
                static_cast<uint32_t>(colours[i][1]) << 8 | colours[i][2];
  }
  return packed;
}

std::array<uint8_t, 768> ColourBytes(const ShownColourTable& colours) {
  std::array<uint8_t, 768> bytes{};
  for (size_t i = 0; i < colours.size(); ++i) {
    // Green of index 2 goes to byte 2 * 3 + 1 = 7.
    for (size_t c = 0; c < 3; ++c) bytes[i * 3 + c] = colours[i][c];
  }
  return bytes;
}

}  // namespace kelvaro::platform
