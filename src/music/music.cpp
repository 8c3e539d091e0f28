#include "music/music.h"

#include "platform/machine.h"

namespace kelvaro {

void StartMusic(const uint8_t* module, uint8_t polled, uint8_t exclusive) {
  // An exclusive player keeps the tick to itself: it does not chain to the previous handler.
  platform::music().Start(module, MusicModuleBytes, polled != 0, exclusive == 0);
}

void FadeOutMusic() {
  platform::music().FadeOut();
}

void StopMusic() {
  platform::music().Stop();
}

}  // namespace kelvaro
