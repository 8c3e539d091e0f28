// The closing credits: two lines sliding in from the right edge of the text screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro {

constexpr int SlideStartColumn = 80;
constexpr uint32_t SlideStepDelayMs = 3;
constexpr size_t CreditLineCapacity = 255;

extern std::string creditLine;

// Stores text into creditLine, cut to its first 255 characters.
void StoreCreditLine(std::string_view text);
void SlideInText(uint8_t row, uint8_t colour);
// The whole credits phase: a line end, both lines, two line ends.
void ShowCredits();
// creditLine back to empty.
void ResetCredits();

}  // namespace kelvaro
