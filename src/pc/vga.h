// The VGA adapter: display memory at A000h, the DAC's ports and the BIOS video mode.
#pragma once

#include <array>
#include <cstdint>

namespace kelvaro::pc {

namespace VgaPort {
constexpr uint16_t DacPixelMask = 0x3C6;
constexpr uint16_t DacWriteIndex = 0x3C8;
constexpr uint16_t DacData = 0x3C9;
}  // namespace VgaPort

namespace VideoMode {
constexpr uint8_t Text80x25 = 0x03;
constexpr uint8_t Graphics320x200x256 = 0x13;
}  // namespace VideoMode

// The 16 colours of the text mode's attributes in the DAC's 6-bit scale (red, green, blue), by
// attribute nibble; the default colours of mode 13h begin with them.
constexpr std::array<std::array<uint8_t, 3>, 16> TextModeDacColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// The names of the 16 text colours, by attribute nibble, as the tools take and write them.
constexpr std::array<const char*, 16> TextColourNames = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light-grey",    "dark-grey", "light-blue", "light-green", "light-cyan",
    "light-red", "light-magenta", "yellow",    "white",
};

// The number an ANSI terminal gives text colour c (0-15): the PC counts blue, green, red upward
// and ANSI red, green, blue, so the two swap red and blue; bit 3, bright, is the same in both.
// The mapping is its own inverse.
constexpr int AnsiColourNumber(int colour) {
  return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2;
}

// The colour table as the hardware keeps it: a write index that advances by itself after each
// blue component, 6 bits kept of every component, and the pixel mask ANDed into every index.
class VgaDac {
 public:
  VgaDac();
  void Write(uint16_t port, uint8_t value);
  // The BIOS default colours of mode 13h, which a mode set loads.
  void LoadDefaultPalette();
  const std::array<uint8_t, 768>& Table() const { return table_; }
  uint8_t PixelMask() const { return pixelMask_; }
  // Data bytes written since the write index was last set: 768 means one whole upload.
  uint32_t DataWritesSinceIndex() const { return dataWritesSinceIndex_; }
  // The 6-bit component scaled to 8 bits, as the display shows it: c * 255 / 63, rounded.
  static constexpr uint8_t To8Bit(uint8_t component6) {
    return static_cast<uint8_t>(((component6 & 0x3F) * 255 + 31) / 63);
  }
  // The 256 colours as the display shows them: each index through the pixel mask, each
  // component scaled to 8 bits (red, green, blue).
  std::array<std::array<uint8_t, 3>, 256> ShownColours() const;

 private:
  std::array<uint8_t, 768> table_{};
  uint8_t pixelMask_ = 0xFF;
  uint8_t writeIndex_ = 0;
  uint8_t component_ = 0;
  uint32_t dataWritesSinceIndex_ = 0;
};

// Shared by both backends; they override the hooks to show or record what happens.
class Vga {
 public:
  // The graphics mode's screen: one byte a pixel, row by row.
  static constexpr int ScreenWidth = 320;
  static constexpr int ScreenHeight = 200;
  static constexpr int ScreenBytes = ScreenWidth * ScreenHeight;
  // The screen plus one spare line below it, which takes the zoom's writes past the last line.
  static constexpr int ScreenMemoryBytes = ScreenBytes + ScreenWidth;

  virtual ~Vga() = default;
  uint8_t* ScreenMemory() { return screen_.data(); }
  const uint8_t* ScreenMemory() const { return screen_.data(); }
  void OutPortByte(uint16_t port, uint8_t value);
  const VgaDac& Dac() const { return dac_; }
  uint8_t Mode() const { return mode_; }
  // A mode set clears display memory; mode 13h loads the default colours.
  void SetMode(uint8_t mode);

 protected:
  virtual void OnModeSet(uint8_t /*mode*/) {}
  virtual void OnPaletteUploaded() {}
  virtual void OnPortWrite(uint16_t /*port*/, uint8_t /*value*/) {}

 private:
  std::array<uint8_t, ScreenMemoryBytes> screen_{};
  VgaDac dac_;
  uint8_t mode_ = VideoMode::Text80x25;
};

}  // namespace kelvaro::pc
