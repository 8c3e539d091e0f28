// The credits as kelvaro-pack takes them: lines in UTF-8, text colours by number or name, and the
// credits.txt that --unpack writes and --credits-file reads back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "credits/credits_trailer.h"

namespace kelvaro::pack {

// A line given in UTF-8, in code page 437. Throws PackError saying what is wrong, starting with
// `what` ("line 1 of --credits"): not UTF-8, a control character, a character code page 437 does
// not have, or more than CreditLineMaxCharacters characters. An empty line is a line.
std::string CreditTextFromUtf8(std::string_view utf8, const std::string& what);
std::string CreditTextToUtf8(std::string_view cp437);

// A text colour by its number, 0-15, or its name (pc::TextColourNames, any letter case); throws
// PackError starting with `what`.
uint8_t ParseTextColour(std::string_view text, const std::string& what);

// credits.txt: comment lines starting with '#', then for each line its colour's name, a colon,
// one blank and the text to the end of the line, blanks kept.
std::string EncodeCreditsFile(const Credits& credits);
// Throws PackError naming `path`.
Credits ParseCreditsFile(std::string_view text, const std::string& path);

}  // namespace kelvaro::pack
