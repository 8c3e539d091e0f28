// Placeholder until the rotating logo lands.
#include "logo/logo.h"

uint8_t TexCoordTable[TexCoordLastLength - TexCoordFirstLength + 1][143];

void BuildTexCoordTable() {}
void DrawRotatedLogo() {}
void DrawTexturedSpan(int16_t, int16_t, uint8_t) {}
void StepLogoMotion() {}
void StepLogoAngle() {}
