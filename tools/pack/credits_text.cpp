/*
 * Converts the two credit lines between UTF-8, as people type them, and code page 437, as the data
 * file keeps them, and reads and writes them as a small text file. ParseCreditsFile splits the
 * text into lines and gives the part before the colon to ParseTextColour and the rest to
 * CreditTextFromUtf8, which decodes one character at a time through NextUtf8. EncodeCreditsFile
 * goes the other way with CreditTextToUtf8. Bad input ends in a PackError whose message starts
 * with the place the caller passed in.
 */
#include "credits_text.h"

#include <charconv>
#include <cstdio>

#include "pc/code_page_437.h"
#include "pc/vga.h"
#include "png_io.h"

namespace kelvaro::pack {

namespace {

// The next character of a well-formed UTF-8 text (no overlong form, no surrogate, nothing past
// U+10FFFF), moving `at` past it; nothing for a sequence that is not one.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& at) {
  // char may be signed, so bytes are compared as uint8_t; otherwise a lead byte such as 0xC3 would
  // be negative and pass for ASCII.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  char32_t c = 0, least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    // c starts with the lead byte's payload bits, and least is the smallest code point that needs
    // this length. For C3 A9, c is 3, then 3 << 6 | 0x29 = 0xE9.
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  // Comparing with least catches overlong forms: C0 80 decodes to 0, below 0x80, and is refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  // at moves only on success, so after a failure it still points at the bad sequence.
  at += length;
  return c;
}

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string ColourNames() {
  std::string names;
  for (const char* name : pc::TextColourNames)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds A-Z alone, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string CreditTextFromUtf8(std::string_view utf8, const std::string& what) {
  std::string out;
  size_t at = 0;
  while (at < utf8.size()) {
    // Each character accepted so far added one byte to out, so this counts characters, while start
    // counts bytes of the UTF-8 text.
    const size_t column = out.size() + 1, start = at;
    const std::optional<char32_t> c = NextUtf8(utf8, at);
    if (!c) {
      throw PackError(what + " is not UTF-8 text (at byte " + std::to_string(start + 1) + ")");
    }
    // Covers 0x00-0x1F, DEL and 0x80-0x9F, ahead of the code page lookup, so that the message
    // calls the character a control character.
    if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {
      throw PackError(what + " has a control character (" + CodePoint(*c) + ") in column " +
                      std::to_string(column));
    }
    const int code = pc::Cp437FromUnicode(*c);
    if (code < 0) {
      throw PackError(what + " has '" + std::string(utf8.substr(start, at - start)) + "' (" +
                      CodePoint(*c) + ") in column " + std::to_string(column) +
                      ", which is not among the text screen's characters (code page 437)");
    }
    out += static_cast<char>(code);
  }
  // One byte stands for one character here, so multi-byte UTF-8 letters do not use up the limit
  // faster.
  if (out.size() > CreditLineMaxCharacters) {
    throw PackError(what + " has " + std::to_string(out.size()) +
                    " characters, where a credit line has " +
                    std::to_string(CreditLineMaxCharacters) + " at the most");
  }
  return out;
}

std::string CreditTextToUtf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) out += pc::Cp437ToUtf8(static_cast<uint8_t>(c));
  return out;
}

uint8_t ParseTextColour(std::string_view text, const std::string& what) {
  int number = -1;
  const char* end = text.data() + text.size();
  // Counts as a number only when the whole text is consumed: "7" gives 7, "7x" goes on to the
  // names, and "16" is a number out of range and falls through to the error.
  if (const auto [stop, error] = std::from_chars(text.data(), end, number);
      !text.empty() && error == std::errc() && stop == end) {
    if (number >= 0 && number < TextColourCount) return static_cast<uint8_t>(number);
  } else {
    for (size_t i = 0; i < pc::TextColourNames.size(); ++i) {
      if (SameLetters(text, pc::TextColourNames[i])) return static_cast<uint8_t>(i);
    }
  }
  throw PackError(what + ": '" + std::string(text) +
                  "' is not a text colour: give 0-15 or one of " + ColourNames());
}

std::string EncodeCreditsFile(const Credits& credits) {
  std::string text =
      "# The credits of a kelvaro data file, for kelvaro-pack --credits-file: for each of the two\n"
      "# lines its text colour (0-15 or a name), a colon, one blank and the text to the line's\n"
      "# end, blanks kept.\n";
  // Each line starts with its colour's name, so a credit text that begins with '#' is not taken
  // for a comment when read back. The colour indexes the name table unchecked and must be below
  // its size.
  for (const CreditLine& line : credits) {
    text +=
        std::string(pc::TextColourNames[line.colour]) + ": " + CreditTextToUtf8(line.text) + "\n";
  }
  return text;
}

Credits ParseCreditsFile(std::string_view text, const std::string& path) {
  Credits credits;
  size_t lines = 0, lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline ends the loop too. line stays valid, as only the view is
    // shortened and not the characters under it.
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + ", line " + std::to_string(lineNumber);
    // Checked before anything is stored, which keeps credits[lines] within its two entries.
    if (lines == credits.size()) throw PackError(where + ": more than the two credit lines");
    // The first colon divides the line, so the text may hold more: "blue: Open: now" gives the
    // text "Open: now".
    const size_t colon = line.find(':');
    if (colon == line.npos) {
      throw PackError(where + ": give the colour, a colon and the text (\"blue: Welcome\")");
    }
    std::string_view colour = line.substr(0, colon), rest = line.substr(colon + 1);
    while (!colour.empty() && colour.back() == ' ') colour.remove_suffix(1);
    // Drops a single blank, the one EncodeCreditsFile writes; further blanks belong to the text.
    if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    credits[lines].colour = ParseTextColour(colour, where);
    credits[lines].text = CreditTextFromUtf8(rest, where);
    ++lines;
  }
  if (lines != credits.size()) {
    throw PackError(path + ": " + std::to_string(lines) + " credit lines, where it takes two");
  }
  return credits;
}

}  // namespace kelvaro::pack
