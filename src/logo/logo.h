// The rotating logo: texture coordinate table, rasteriser, turn and drift.
#pragma once

#include <cstdint>

constexpr int TexCoordFirstLength = 90;
constexpr int TexCoordLastLength = 142;

extern uint8_t TexCoordTable[TexCoordLastLength - TexCoordFirstLength + 1][143];

void BuildTexCoordTable();
void DrawRotatedLogo();
void DrawTexturedSpan(int16_t startX, int16_t startY, uint8_t logoRow);
void StepLogoMotion();
void StepLogoAngle();
