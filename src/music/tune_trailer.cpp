/*
 * Packs, checks and loads a tune that follows the asset block in the data file, and answers which
 * tune is to play. Loading reads the 16-byte header first, then the module into a fixed buffer,
 * and sets the buffer's length only once the checksum and the player accept it. That length is the
 * one switch between the two tunes: at zero, ChosenTune and TuneBytes both fall back to
 * MusicModule.
 */
#include "music/tune_trailer.h"

#include <algorithm>

#include "music/music.h"
#include "platform/machine.h"

namespace kelvaro {

namespace {

// The CRC-32 of zip and PNG (reflected polynomial EDB88320h), bit by bit: it runs once a start
// over at most one module, and keeps the intro free of any library.
uint32_t Checksum(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    // The mask 0 - (crc & 1) is all ones or zero, so the polynomial is XORed in only when the bit
    // shifted out was 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::array<uint8_t, TuneModuleMaxBytes> trailerTune{};
size_t trailerTuneBytes = 0;  // 0: none, the built-in tune plays

uint32_t GetLittleEndian(std::span<const uint8_t> bytes) {
  // The top byte becomes unsigned before its shift, since 0x80 or more shifted by 24 would not fit
  // a signed int.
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
  // The upper bound is what keeps LoadTrailerTune's second read within trailerTune.
  if (fields.moduleBytes == 0 || fields.moduleBytes > TuneModuleMaxBytes) return std::nullopt;
  return fields;
}

bool TuneMatchesHeader(const TuneTrailerHeader& header, std::span<const uint8_t> module) {
  return module.size() == header.moduleBytes && Checksum(module) == header.checksum;
}

std::optional<std::span<const uint8_t>> FindTrailerTune(std::span<const uint8_t> trailer) {
  const std::optional<TuneTrailerHeader> header = ParseTuneTrailerHeader(trailer);
  // The header test comes first: once it passes, the trailer has at least 16 bytes and the
  // unsigned subtraction cannot wrap.
  if (!header || trailer.size() - TuneTrailerHeaderBytes < header->moduleBytes) {
    return std::nullopt;
  }
  const std::span<const uint8_t> module =
      trailer.subspan(TuneTrailerHeaderBytes, header->moduleBytes);
  if (!TuneMatchesHeader(*header, module)) return std::nullopt;
  return module;
}

void LoadTrailerTune(int handle) {
  // Cleared before anything is read, so each early return leaves the built-in tune chosen.
  trailerTuneBytes = 0;
  auto& files = platform::files();
  std::array<uint8_t, TuneTrailerHeaderBytes> header{};
  uint32_t got = 0;
  if (files.Read(handle, header.data(), header.size(), &got) != platform::DosError::None ||
      got != header.size()) {
    return;
  }
  const std::optional<TuneTrailerHeader> fields = ParseTuneTrailerHeader(header);
  if (!fields) return;
  if (files.Read(handle, trailerTune.data(), fields->moduleBytes, &got) !=
          platform::DosError::None ||
      !TuneMatchesHeader(*fields, {trailerTune.data(), got}) ||
      !platform::music().CanPlay(trailerTune.data(), got)) {
    return;
  }
  trailerTuneBytes = got;
}

void ResetTrailerTune() {
  trailerTuneBytes = 0;
}

const uint8_t* ChosenTune() {
  return trailerTuneBytes != 0 ? trailerTune.data() : MusicModule;
}

// Tells the tunes apart by address alone: a pointer other than trailerTune's gets the size of
// MusicModule, whatever it points to.
size_t TuneBytes(const uint8_t* module) {
  return module == trailerTune.data() && trailerTuneBytes != 0 ? trailerTuneBytes
                                                               : MusicModuleBytes;
}

}  // namespace kelvaro
