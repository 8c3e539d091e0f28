// Code page 437, the PC's character set: the character that each byte shows on the screen.
#pragma once

#include <cstdint>

namespace kelvaro::pc {

// The character that a code shows: the graphic forms, smileys and arrows below 20h too; 00h and
// FFh are blanks.
char32_t Cp437ToUnicode(uint8_t code);

}  // namespace kelvaro::pc
