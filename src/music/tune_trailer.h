// A tune of the user's own in the data file: a tagged trailer straight after the asset block,
// the magic, the module's length and its CRC-32, then the module. A file without one, or with
// one that does not check out, leaves the built-in tune playing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "intro/data_file.h"

namespace kelvaro {

constexpr uint32_t TuneTrailerOffset = DataFileBytes;  // the end of the asset block
constexpr std::array<uint8_t, 8> TuneTrailerMagic = {'K', 'L', 'V', 'T', 'U', 'N', 'E', '1'};
constexpr size_t TuneTrailerHeaderBytes = 16;  // magic, length and CRC-32, both little-endian
// The largest HSC-Tracker module: instruments, order list and 50 patterns.
constexpr size_t TuneModuleMaxBytes = 1587 + 50 * 1152;

struct TuneTrailerHeader {
  uint32_t moduleBytes = 0;
  uint32_t checksum = 0;
};

// The header and the module, ready to follow the asset block.
std::vector<uint8_t> EncodeTuneTrailer(std::span<const uint8_t> module);

// The header's fields when the magic is there and the length is one a module can have.
std::optional<TuneTrailerHeader> ParseTuneTrailerHeader(std::span<const uint8_t> header);

bool TuneMatchesHeader(const TuneTrailerHeader& header, std::span<const uint8_t> module);

// The module within everything the file holds from TuneTrailerOffset on, when it checks out;
// bytes after the module are ignored.
std::optional<std::span<const uint8_t>> FindTrailerTune(std::span<const uint8_t> trailer);

// Reads the trailer from an open data file positioned at its end of the asset block; keeps the
// module when it checks out and the music player can play it, and otherwise goes back to the
// built-in tune. Never fails.
void LoadTrailerTune(int handle);
// The tune to play: the data file's own after a LoadTrailerTune that found one, else
// MusicModule; and the size of the one given.
const uint8_t* ChosenTune();
size_t TuneBytes(const uint8_t* module);
// Back to the built-in tune, as at the program's start.
void ResetTrailerTune();

}  // namespace kelvaro
