/*
 * Turns the two credit lines into trailer bytes and back, and holds the pair that came from the
 * data file. Encoding and decoding apply the same line check, so what one produces the other
 * accepts. LoadTrailers first resets the held pair and then may hand over a payload; ChosenCredits
 * later picks between that pair and the built-in one.
 */
#include "credits/credits_trailer.h"

#include <algorithm>
#include <stdexcept>

namespace kelvaro {

namespace {

Credits trailerCredits;
bool haveTrailerCredits = false;

}  // namespace

bool CreditLineFits(const CreditLine& line) {
  return line.colour < TextColourCount && line.text.size() <= CreditLineMaxCharacters &&
         std::all_of(line.text.begin(), line.text.end(),
                     [](char c) { return CreditCharacterShown(static_cast<uint8_t>(c)); });
}

std::vector<uint8_t> EncodeCreditsPayload(const Credits& credits) {
  std::vector<uint8_t> payload;
  for (const CreditLine& line : credits) {
    if (!CreditLineFits(line)) throw std::invalid_argument("EncodeCreditsPayload: a line too wide");
    payload.push_back(line.colour);
    payload.push_back(static_cast<uint8_t>(line.text.size()));
    payload.insert(payload.end(), line.text.begin(), line.text.end());
  }
  return payload;
}

std::vector<uint8_t> EncodeCreditsTrailer(const Credits& credits) {
  return EncodeTrailer(CreditsTrailerMagic, EncodeCreditsPayload(credits));
}

std::optional<Credits> DecodeCreditsPayload(std::span<const uint8_t> payload) {
  Credits credits;
  for (CreditLine& line : credits) {
    // The size test comes first because payload.size() - 2 would wrap round for a shorter span.
    // With 10 bytes left, a length byte of 8 passes and 9 does not.
    if (payload.size() < 2 || payload[1] > payload.size() - 2) return std::nullopt;
    line.colour = payload[0];
    line.text.assign(payload.begin() + 2, payload.begin() + 2 + payload[1]);
    if (!CreditLineFits(line)) return std::nullopt;
    payload = payload.subspan(2 + line.text.size());
  }
  if (!payload.empty()) return std::nullopt;
  return credits;
}

std::optional<Credits> FindTrailerCredits(std::span<const uint8_t> trailers) {
  const auto payload = FindTrailer(trailers, TrailerKind::Credits);
  if (!payload) return std::nullopt;
  return DecodeCreditsPayload(*payload);
}

void KeepTrailerCredits(std::span<const uint8_t> payload) {
  const std::optional<Credits> credits = DecodeCreditsPayload(payload);
  // A payload that does not decode also clears the flag, so lines kept earlier are no longer
  // shown.
  haveTrailerCredits = credits.has_value();
  if (credits) trailerCredits = *credits;
}

const Credits& ChosenCredits() {
  return haveTrailerCredits ? trailerCredits : BuiltInCredits();
}

void ResetTrailerCredits() {
  haveTrailerCredits = false;
  trailerCredits = {};
}

}  // namespace kelvaro
