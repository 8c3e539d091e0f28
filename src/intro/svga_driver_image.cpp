// The SVGA256 driver, version 2.1, as an image in the program: a header naming the driver and
// its five modes. Mode 0 is the standard VGA 256-colour mode, BIOS mode 13h.
#include <array>
#include <cstddef>
#include <cstdint>

#include "intro/graphics_mode.h"

namespace kelvaro {

namespace {

// Each mode: BIOS mode, width and height little-endian, name length, name.
constexpr char kImage[] =
    "KGDRV\x1A"
    "\x02\x01"
    "\x07SVGA256"
    "\x05"
    "\x13\x40\x01\xC8\x00\x14VGA/MCGA 320x200x256"
    "\x5C\x80\x02\x90\x01\x10SVGA 640x400x256"
    "\x5D\x80\x02\xE0\x01\x10SVGA 640x480x256"
    "\x5E\x20\x03\x58\x02\x10SVGA 800x600x256"
    "\x62\x00\x04\x00\x03\x11SVGA 1024x768x256";

constexpr auto ToBytes() {
  std::array<uint8_t, sizeof kImage - 1> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(kImage[i]);
  return bytes;
}

constexpr auto kImageBytes = ToBytes();

}  // namespace

const uint8_t* const SvgaDriverImage = kImageBytes.data();
const size_t SvgaDriverImageBytes = kImageBytes.size();

}  // namespace kelvaro
