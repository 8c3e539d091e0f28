#include "credits/credits.h"

#include "credits/credits_trailer.h"
#include "platform/machine.h"

namespace kelvaro {

std::string creditLine;

const Credits& BuiltInCredits() {
  static const Credits credits = {{
      {"This intro was made for the Brannoch BBS.", 1},
      {"Code by: Tovemark. ", 2},
  }};
  return credits;
}

void StoreCreditLine(std::string_view text) {
  creditLine.assign(text.substr(0, CreditLineCapacity));
}

void SlideInText(uint8_t row, uint8_t colour) {
  auto& console = platform::console();
  console.SetTextColour(colour);
  const int length = static_cast<int>(creditLine.size());
  for (int i = 1; i <= length; ++i) {
    // Character i starts at the last column and steps left to its own; the blank behind it
    // wipes the cell it has just left.
    for (int x = SlideStartColumn; x >= i; --x) {
      console.GotoXY(x, row);
      const char step[2] = {creditLine[i - 1], ' '};
      console.Write(std::string_view(step, 2));
      platform::clock().Delay(SlideStepDelayMs);
    }
  }
}

void ResetCredits() {
  creditLine.clear();
}

void ShowCredits() {
  auto& console = platform::console();
  console.WriteLine();
  const Credits& credits = ChosenCredits();
  StoreCreditLine(credits[0].text);
  SlideInText(2, credits[0].colour);
  StoreCreditLine(credits[1].text);
  SlideInText(3, credits[1].colour);
  // The cursor ends at column 1 of row 5, so whatever runs next writes below the credits.
  console.WriteLine();
  console.WriteLine();
}

}  // namespace kelvaro
