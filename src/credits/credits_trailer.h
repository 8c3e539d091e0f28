// Credits of the user's own in the data file: a trailer (intro/trailers.h) holding, for each of
// the two lines, its text colour, its length and its characters in code page 437. A file without
// one, or with one that does not check out, shows the built-in lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "credits/credits.h"
#include "intro/trailers.h"

namespace kelvaro {

constexpr TrailerMagic CreditsTrailerMagic = {'K', 'L', 'V', 'C', 'R', 'E', 'D', '1'};
// The blank written behind the last character still lands on the line's own row.
constexpr size_t CreditLineMaxCharacters = 79;
constexpr int TextColourCount = 16;
constexpr size_t CreditsPayloadMaxBytes = 2 * (2 + CreditLineMaxCharacters);
constexpr size_t CreditsTrailerMaxBytes = TrailerHeaderBytes + CreditsPayloadMaxBytes;

// A byte the text screen shows as a character of its own: none of the control codes below 20h
// and not 7Fh, which a terminal takes as one.
constexpr bool CreditCharacterShown(uint8_t code) {
  return code >= 0x20 && code != 0x7F;
}
// Whether a line can stand in the credits: a colour 0-15 and at most 79 characters, each shown.
bool CreditLineFits(const CreditLine& line);

// The payload; every line must fit (CreditLineFits).
std::vector<uint8_t> EncodeCreditsPayload(const Credits& credits);
std::vector<uint8_t> EncodeCreditsTrailer(const Credits& credits);
// The lines of a payload in which everything fits, with nothing after them.
std::optional<Credits> DecodeCreditsPayload(std::span<const uint8_t> payload);
// The credits among the trailers that the file holds from TrailersOffset on, when they check out.
std::optional<Credits> FindTrailerCredits(std::span<const uint8_t> trailers);

// A checked payload from the data file's trailers: kept when its lines fit.
void KeepTrailerCredits(std::span<const uint8_t> payload);
// The lines to show: the data file's own after a KeepTrailerCredits that kept them, else
// BuiltInCredits.
const Credits& ChosenCredits();
void ResetTrailerCredits();

}  // namespace kelvaro
