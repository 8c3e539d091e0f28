// Built while the synthesiser is missing from the tree.
#include "synth.h"

namespace record {

std::unique_ptr<Synth> OpenSynth(uint32_t) {
  return nullptr;
}

}  // namespace record
