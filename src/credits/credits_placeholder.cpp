// Placeholder until the slide-in lands: the lines are written at once.
#include "credits/credits.h"

#include "platform/machine.h"

std::string creditLine;

void StoreCreditLine(std::string_view text) {
  // A shorter text is kept whole, since substr stops at its end; of 300 characters the first 255
  // stay.
  creditLine = std::string(text.substr(0, CreditLineCapacity));
}
void SlideInText(uint8_t row, uint8_t color) {
  platform::console().SetTextColor(color);
  platform::console().GotoXY(1, row);
  platform::console().Write(creditLine);
}
void ShowCredits() {
  platform::console().WriteLine();
  StoreCreditLine("This intro was made for the Brannoch BBS.");
  SlideInText(2, 1);
  StoreCreditLine("Code by: Tovemark. ");
  SlideInText(3, 2);
  // The first line end leaves row 3, the second skips row 4, so later output starts on row 5.
  platform::console().WriteLine();
  platform::console().WriteLine();
}
