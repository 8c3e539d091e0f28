/*
 * Writes and reads the optional blocks behind the asset block, each made of a magic, a payload
 * length, a checksum and the payload. LoadTrailers walks them in an open file and passes payloads
 * that match their header to the tune or credits code; FindTrailer walks the same layout in memory
 * for one kind. Both rely on ParseTrailerHeader for the kind and the size limit. A trailer that
 * does not check out is passed over or ends the walk, without ending the process.
 */
#include "intro/trailers.h"

#include <algorithm>

#include "credits/credits_trailer.h"
#include "music/tune_trailer.h"
#include "platform/machine.h"

namespace kelvaro {

namespace {

struct KindFacts {
  TrailerKind kind;
  const TrailerMagic& magic;
  size_t maxPayloadBytes;
};

constexpr std::array<KindFacts, TrailerKindCount> Kinds = {{
    {TrailerKind::Tune, TuneTrailerMagic, TuneModuleMaxBytes},
    {TrailerKind::Credits, CreditsTrailerMagic, CreditsPayloadMaxBytes},
}};

constexpr size_t PayloadMaxBytes = std::max(TuneModuleMaxBytes, CreditsPayloadMaxBytes);
std::array<uint8_t, PayloadMaxBytes> payloadBuffer{};

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetLittleEndian(std::span<const uint8_t> bytes) {
  // The top byte is cast before its shift, since a byte of 80h or more would reach the sign bit of
  // an int.
  return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
         static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

// Bit by bit: it runs once a start over at most one module, and keeps the intro free of any
// library.
uint32_t TrailerChecksum(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    // The mask 0 - (crc & 1) is all ones when the low bit is set and zero when it is clear, so the
    // polynomial goes in only for a set bit, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<uint8_t> EncodeTrailer(const TrailerMagic& magic, std::span<const uint8_t> payload) {
  std::vector<uint8_t> out(magic.begin(), magic.end());
  PutLittleEndian(out, static_cast<uint32_t>(payload.size()));
  PutLittleEndian(out, TrailerChecksum(payload));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<TrailerHeader> ParseTrailerHeader(std::span<const uint8_t> header) {
  if (header.size() < TrailerHeaderBytes) return std::nullopt;
  for (const KindFacts& facts : Kinds) {
    if (!std::equal(facts.magic.begin(), facts.magic.end(), header.begin())) continue;
    const TrailerHeader fields{facts.kind, GetLittleEndian(header.subspan(8, 4)),
                               GetLittleEndian(header.subspan(12, 4))};
    // LoadTrailers reads as many bytes as the header says into payloadBuffer, which has room for
    // the largest kind; this limit keeps that read inside it.
    if (fields.payloadBytes == 0 || fields.payloadBytes > facts.maxPayloadBytes) {
      return std::nullopt;
    }
    return fields;
  }
  return std::nullopt;
}

bool PayloadMatchesHeader(const TrailerHeader& header, std::span<const uint8_t> payload) {
  return payload.size() == header.payloadBytes && TrailerChecksum(payload) == header.checksum;
}

std::optional<std::span<const uint8_t>> FindTrailer(std::span<const uint8_t> trailers,
                                                    TrailerKind kind) {
  for (int walked = 0; walked < TrailerKindCount; ++walked) {
    const std::optional<TrailerHeader> header = ParseTrailerHeader(trailers);
    // A parsed header means that at least TrailerHeaderBytes are there, so the subtraction cannot
    // wrap.
    if (!header || trailers.size() - TrailerHeaderBytes < header->payloadBytes) {
      return std::nullopt;
    }
    const std::span<const uint8_t> payload =
        trailers.subspan(TrailerHeaderBytes, header->payloadBytes);
    if (header->kind == kind) {
      // A damaged trailer of the wanted kind ends the search; a later one of that kind is not
      // tried.
      if (!PayloadMatchesHeader(*header, payload)) return std::nullopt;
      return payload;
    }
    trailers = trailers.subspan(TrailerHeaderBytes + header->payloadBytes);
  }
  return std::nullopt;
}

void LoadTrailers(int handle) {
  ResetTrailerTune();
  ResetTrailerCredits();
  auto& files = platform::files();
  std::array<bool, TrailerKindCount> seen{};
  for (int walked = 0; walked < TrailerKindCount; ++walked) {
    std::array<uint8_t, TrailerHeaderBytes> bytes{};
    uint32_t got = 0;
    if (files.Read(handle, bytes.data(), bytes.size(), &got) != platform::DosError::None ||
        got != bytes.size()) {
      return;
    }
    const std::optional<TrailerHeader> header = ParseTrailerHeader(bytes);
    // A kind met again ends the walk, as the first of each is the one that counts.
    if (!header || seen[static_cast<size_t>(header->kind)]) return;
    // Marked before the checksum is tested, so a damaged first trailer still uses up its kind.
    seen[static_cast<size_t>(header->kind)] = true;
    if (files.Read(handle, payloadBuffer.data(), header->payloadBytes, &got) !=
            platform::DosError::None ||
        got != header->payloadBytes) {
      return;
    }
    const std::span<const uint8_t> payload(payloadBuffer.data(), got);
    // The payload has been read in full, so the file already stands at the next header and the
    // walk can go on.
    if (!PayloadMatchesHeader(*header, payload)) continue;
    if (header->kind == TrailerKind::Tune) {
      KeepTrailerTune(payload);
    } else {
      KeepTrailerCredits(payload);
    }
  }
}

}  // namespace kelvaro
