// A tune of the user's own in the data file: a trailer (intro/trailers.h) whose payload is an
// HSC-Tracker module. A file without one, or with one that does not check out or that the music
// player cannot play, leaves the built-in tune playing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "intro/trailers.h"

namespace kelvaro {

constexpr TrailerMagic TuneTrailerMagic = {'K', 'L', 'V', 'T', 'U', 'N', 'E', '1'};
// The largest HSC-Tracker module: instruments, order list and 50 patterns.
constexpr size_t TuneModuleMaxBytes = 1587 + 50 * 1152;
// The most a tune trailer takes in the file.
constexpr size_t TuneTrailerMaxBytes = TrailerHeaderBytes + TuneModuleMaxBytes;

// The header and the module, ready to follow the asset block.
std::vector<uint8_t> EncodeTuneTrailer(std::span<const uint8_t> module);

// The module among the trailers that the file holds from TrailersOffset on, when it checks out.
std::optional<std::span<const uint8_t>> FindTrailerTune(std::span<const uint8_t> trailers);

// A checked module from the data file's trailers: kept when the music player can play it.
void KeepTrailerTune(std::span<const uint8_t> module);
// The tune to play: the data file's own after a KeepTrailerTune that kept one, else
// MusicModule; and the size of the one given.
const uint8_t* ChosenTune();
size_t TuneBytes(const uint8_t* module);
// Back to the built-in tune, as at the program's start.
void ResetTrailerTune();

}  // namespace kelvaro
