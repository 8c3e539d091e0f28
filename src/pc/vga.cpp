#include "pc/vga.h"

namespace kelvaro::pc {

VgaDac::VgaDac() {
  LoadDefaultPalette();
}

std::array<std::array<uint8_t, 3>, 256> VgaDac::ShownColours() const {
  std::array<std::array<uint8_t, 3>, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    // The mask picks the entry, not the colour: with mask 0x0F, index 0x13 shows entry 3.
    const int entry = (i & pixelMask_) * 3;
    for (int c = 0; c < 3; ++c) colours[i][c] = To8Bit(table_[entry + c]);
  }
  return colours;
}

void VgaDac::Write(uint16_t port, uint8_t value) {
  switch (port) {
    case VgaPort::DacPixelMask:
      pixelMask_ = value;
      break;
    case VgaPort::DacWriteIndex:
      writeIndex_ = value;
      // A new index also drops a half-written colour, so the next byte is red again.
      component_ = 0;
      dataWritesSinceIndex_ = 0;
      break;
    case VgaPort::DacData:
      // The DAC latches six bits; the top two of the byte are lost.
      table_[writeIndex_ * 3 + component_] = value & 0x3F;
      ++dataWritesSinceIndex_;
      if (++component_ == 3) {
        component_ = 0;
        ++writeIndex_;  // wraps from 255 to 0 like the 8-bit register
      }
      break;
    default:
      break;
  }
}

void VgaDac::LoadDefaultPalette() {
  // A stand-in for the BIOS table: the 16 text colours, a grey ramp, then a colour cube.
  for (int i = 0; i < 256; ++i) {
    uint8_t r, g, b;
    if (i < 16) {
      r = TextModeDacColours[i][0], g = TextModeDacColours[i][1], b = TextModeDacColours[i][2];
    } else if (i < 32) {
      r = g = b = static_cast<uint8_t>((i - 16) * 63 / 15);
    } else {
      const int c = i - 32;
      r = static_cast<uint8_t>((c % 6) * 63 / 5);
      g = static_cast<uint8_t>(((c / 6) % 6) * 63 / 5);
      b = static_cast<uint8_t>(((c / 36) % 7) * 63 / 6);
    }
    table_[i * 3] = r;
    table_[i * 3 + 1] = g;
    table_[i * 3 + 2] = b;
  }
}

void Vga::OutPortByte(uint16_t port, uint8_t value) {
  dac_.Write(port, value);
  OnPortWrite(port, value);
  // The count stays at 768 after the upload; without the port test a later mask write would
  // announce it again.
  if (port == VgaPort::DacData && dac_.DataWritesSinceIndex() == 768) OnPaletteUploaded();
}

void Vga::SetMode(uint8_t mode) {
  mode_ = mode;
  screen_.fill(0);
  if (mode == VideoMode::Graphics320x200x256) dac_.LoadDefaultPalette();
  OnModeSet(mode);
}

}  // namespace kelvaro::pc
