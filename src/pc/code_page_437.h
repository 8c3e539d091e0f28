// Code page 437, the PC's character set: the character that each byte shows on the screen.
#pragma once

#include <cstdint>
#include <string>

namespace kelvaro::pc {

// The character that a code shows: the graphic forms, smileys and arrows below 20h too; 00h and
// FFh are blanks.
char32_t Cp437ToUnicode(uint8_t code);

// The byte that writes a Unicode character as text: the printable codes, 20h to 7Eh and 80h to
// FFh; -1 for a character the code page lacks, a control character or one of the graphic
// forms below 20h and at 7Fh, which a console takes as control codes.
int Cp437FromUnicode(char32_t character);

// The character that a code shows, in UTF-8.
std::string Cp437ToUtf8(uint8_t code);

}  // namespace kelvaro::pc
