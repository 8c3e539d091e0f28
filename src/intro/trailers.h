// What may follow the asset block in the data file: trailers of the user's own, each the magic,
// its payload's length and CRC-32 (both little-endian), then the payload. A tune and the credits
// have one each, in either order; one that does not check out is passed over and leaves the
// built-in tune or credits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "intro/data_file.h"

namespace kelvaro {

constexpr uint32_t TrailersOffset = DataFileBytes;  // the end of the asset block
constexpr size_t TrailerHeaderBytes = 16;
using TrailerMagic = std::array<uint8_t, 8>;

enum class TrailerKind { Tune, Credits };
constexpr int TrailerKindCount = 2;

struct TrailerHeader {
  TrailerKind kind = TrailerKind::Tune;
  uint32_t payloadBytes = 0;
  uint32_t checksum = 0;
};

// The CRC-32 of zip and PNG.
uint32_t TrailerChecksum(std::span<const uint8_t> bytes);

// The header and the payload, ready to follow the asset block or another trailer.
std::vector<uint8_t> EncodeTrailer(const TrailerMagic& magic, std::span<const uint8_t> payload);

// The header's fields when its magic is a known kind's and the length one that kind can have.
std::optional<TrailerHeader> ParseTrailerHeader(std::span<const uint8_t> header);

bool PayloadMatchesHeader(const TrailerHeader& header, std::span<const uint8_t> payload);

// The payload of the first trailer of `kind` among those at the start of `trailers` (everything
// the file holds from TrailersOffset on), when it checks out. The walk goes past a trailer of
// the other kind whole and stops at anything that is no trailer; bytes after them are ignored.
std::optional<std::span<const uint8_t>> FindTrailer(std::span<const uint8_t> trailers,
                                                    TrailerKind kind);

// Reads the trailers from an open data file positioned at the end of the asset block, keeping
// the tune and the credits that check out (the intro's own for the others). Never fails.
void LoadTrailers(int handle);

}  // namespace kelvaro
