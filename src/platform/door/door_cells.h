// The picture for a BBS caller's terminal: half-block cells in code page 437 and the 16 colours
// (bright foregrounds by bold, backgrounds 0-7, or 0-15 with iCE colours, where blink makes a
// background bright), sent as the changed cells only, with cursor positions and colour
// attributes, the subset of ANSI every BBS terminal has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/chafa/half_blocks.h"

namespace kelvaro::platform::door {

// The glyphs in code page 437.
constexpr uint8_t Blank = 0x20;
constexpr uint8_t UpperHalfBlock = 0xDF;
constexpr uint8_t LowerHalfBlock = 0xDC;
constexpr uint8_t FullBlock = 0xDB;

// A cell as it looks: a blank in one colour, or the upper half in one colour over the lower in
// another; colours are ANSI indices 0-15.
struct DoorCell {
  bool blank = true;
  uint8_t upper = 0;  // the colour of a blank
  uint8_t lower = 0;
  bool operator==(const DoorCell&) const = default;
};

struct DoorOptions {
  bool ice = false;   // bright backgrounds by the blink attribute
  bool utf8 = false;  // the glyphs in UTF-8 instead of code page 437
};

// The cell nearest two halves' colours (packed RGB) in the colours a caller's terminal has:
// with backgrounds 0-7 only, one half of a cell takes a foreground, the other the background.
DoorCell ChooseDoorCell(uint32_t upper, uint32_t lower, bool ice);

// The colours a caller's terminal draws in, as set by this side: bright foregrounds by bold,
// bright backgrounds by blink (iCE colours); off again by a reset only.
class DoorPen {
 public:
  bool Known() const { return known_; }
  uint8_t Foreground() const { return foreground_; }
  uint8_t Background() const { return background_; }
  // Unknown, as at the start and after the terminal was told to reset.
  void Forget() { known_ = false; }
  // Appends what sets the colours where they differ from the terminal's.
  void Set(uint8_t foreground, uint8_t background, std::string& out);

 private:
  bool known_ = false;
  uint8_t foreground_ = 7;
  uint8_t background_ = 0;
};

class DoorEncoder {
 public:
  explicit DoorEncoder(DoorOptions options) : options_(options) {}

  // The terminal no longer shows what was sent (cleared): the next grid goes whole, and the
  // attributes are set again.
  void Forget();
  // The colours as the pictures left them, for what is written after.
  DoorPen& Pen() { return pen_; }
  // Appends what turns the terminal from the cells last encoded into the sampled picture,
  // whose top-left cell stands at column, row (counted from 0).
  void Encode(const chafa::HalfBlockSampler& picture, int column, int row, std::string& out);

 private:
  // One way to put a cell on the screen.
  struct Drawn {
    uint8_t glyph;
    uint8_t foreground;
    uint8_t background;
  };
  Drawn Choose(const DoorCell& cell) const;
  void AppendGlyph(uint8_t glyph, std::string& out) const;
  // Whether a cell shows with the attributes as they are.
  bool Drawable(const DoorCell& cell) const;

  DoorOptions options_;
  std::vector<DoorCell> shown_;
  int shownColumns_ = 0;
  int shownRows_ = 0;
  int shownColumn_ = -1;
  int shownRow_ = -1;
  DoorPen pen_;
};

// A code page 437 character as the caller's terminal takes it: the byte, or its UTF-8.
void AppendDoorCharacter(uint8_t code, bool utf8, std::string& out);

// The cursor at a cell, counted from 0 here and from 1 on the terminal.
void AppendDoorMoveTo(int column, int row, std::string& out);

}  // namespace kelvaro::platform::door
