// The closing credits: two lines sliding in from the right edge of the text screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro {

constexpr int SlideStartColumn = 80;
constexpr uint32_t SlideStepDelayMs = 3;
constexpr size_t CreditLineCapacity = 255;

extern std::string creditLine;

// One of the two lines: its characters (code page 437) and its text colour (0-15).
struct CreditLine {
  std::string text;
  uint8_t colour = 0;
  bool operator==(const CreditLine&) const = default;
};
using Credits = std::array<CreditLine, 2>;

// The intro's own lines, which a data file without credits of its own shows.
const Credits& BuiltInCredits();

// Stores text into creditLine, cut to its first 255 characters.
void StoreCreditLine(std::string_view text);
void SlideInText(uint8_t row, uint8_t colour);
// The whole credits phase: a line end, the chosen lines (credits/credits_trailer.h) on rows 2
// and 3, two line ends.
void ShowCredits();
// creditLine back to empty.
void ResetCredits();

}  // namespace kelvaro
