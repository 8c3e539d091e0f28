#include "logo/logo.h"
#include "state.h"

namespace kelvaro {

uint8_t TexCoordTable[TexCoordLastLength - TexCoordFirstLength + 1][LogoSize];

void BuildTexCoordTable() {
  for (int length = TexCoordFirstLength; length <= TexCoordLastLength; ++length) {
    // The quotient is rounded before the product: that is what puts (132, 99) and (136, 102)
    // a hair above 106.5.
    const long double quotient = ToExtended(142.0L / length);
    for (int i = 0; i <= length; ++i) {
      const long double position = ToExtended(quotient * i);
      TexCoordTable[length - TexCoordFirstLength][i] =
          static_cast<uint8_t>(RoundHalfEven(position));
    }
  }
}

}  // namespace kelvaro
