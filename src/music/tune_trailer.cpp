/*
 * Holds at most one user tune in a static buffer; its byte count, set only once the player accepts
 * the copy, decides between that tune and the built-in one.
 */
#include "music/tune_trailer.h"

#include <algorithm>

#include "music/music.h"
#include "platform/machine.h"

namespace kelvaro {

namespace {

std::array<uint8_t, TuneModuleMaxBytes> trailerTune{};
size_t trailerTuneBytes = 0;  // 0: none, the built-in tune plays

}  // namespace

std::vector<uint8_t> EncodeTuneTrailer(std::span<const uint8_t> module) {
  return EncodeTrailer(TuneTrailerMagic, module);
}

std::optional<std::span<const uint8_t>> FindTrailerTune(std::span<const uint8_t> trailers) {
  return FindTrailer(trailers, TrailerKind::Tune);
}

void KeepTrailerTune(std::span<const uint8_t> module) {
  // Cleared first, so a module that is empty, too large or unplayable also drops the tune kept
  // before.
  trailerTuneBytes = 0;
  if (module.empty() || module.size() > trailerTune.size()) return;
  std::copy(module.begin(), module.end(), trailerTune.begin());
  if (platform::music().CanPlay(trailerTune.data(), module.size())) {
    trailerTuneBytes = module.size();
  }
}

void ResetTrailerTune() {
  trailerTuneBytes = 0;
}

const uint8_t* ChosenTune() {
  return trailerTuneBytes != 0 ? trailerTune.data() : MusicModule;
}

// Tells the tunes apart by address, not content: any pointer but the buffer's start gets
// MusicModuleBytes.
size_t TuneBytes(const uint8_t* module) {
  return module == trailerTune.data() && trailerTuneBytes != 0 ? trailerTuneBytes
                                                               : MusicModuleBytes;
}

}  // namespace kelvaro
