/*
 * Makes the library's CNemuopl at the given rate, owned by the caller.
 */
#include <adplug/nemuopl.h>

#include "platform/adplug/synthesiser.h"

namespace kelvaro::platform {

std::unique_ptr<Copl> MakeSynthesiser(uint32_t sampleRate) {
  return std::make_unique<CNemuopl>(static_cast<int>(sampleRate));
}

}  // namespace kelvaro::platform
