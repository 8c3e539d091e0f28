#include "music/tune_trailer.h"

#include <zlib.h>

#include <algorithm>

namespace kelvaro {

namespace {

uint32_t Checksum(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(
      crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t GetLittleEndian(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
         static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::vector<uint8_t> EncodeTuneTrailer(std::span<const uint8_t> module) {
  std::vector<uint8_t> out(TuneTrailerMagic.begin(), TuneTrailerMagic.end());
  PutLittleEndian(out, static_cast<uint32_t>(module.size()));
  PutLittleEndian(out, Checksum(module));
  out.insert(out.end(), module.begin(), module.end());
  return out;
}

std::optional<TuneTrailerHeader> ParseTuneTrailerHeader(std::span<const uint8_t> header) {
  if (header.size() < TuneTrailerHeaderBytes) return std::nullopt;
  if (!std::equal(TuneTrailerMagic.begin(), TuneTrailerMagic.end(), header.begin())) {
    return std::nullopt;
  }
  const TuneTrailerHeader fields{GetLittleEndian(header.subspan(8, 4)),
                                 GetLittleEndian(header.subspan(12, 4))};
  if (fields.moduleBytes == 0 || fields.moduleBytes > TuneModuleMaxBytes) return std::nullopt;
  return fields;
}

bool TuneMatchesHeader(const TuneTrailerHeader& header, std::span<const uint8_t> module) {
  return module.size() == header.moduleBytes && Checksum(module) == header.checksum;
}

std::optional<std::span<const uint8_t>> FindTrailerTune(std::span<const uint8_t> trailer) {
  const std::optional<TuneTrailerHeader> header = ParseTuneTrailerHeader(trailer);
  if (!header || trailer.size() - TuneTrailerHeaderBytes < header->moduleBytes) {
    return std::nullopt;
  }
  const std::span<const uint8_t> module =
      trailer.subspan(TuneTrailerHeaderBytes, header->moduleBytes);
  if (!TuneMatchesHeader(*header, module)) return std::nullopt;
  return module;
}

}  // namespace kelvaro
