/*
 * Passes the intro's music calls on to the platform's player; starting also looks up the module's
 * length from its address.
 */
#include "music/music.h"

#include "music/tune_trailer.h"
#include "platform/machine.h"

namespace kelvaro {

void StartMusic(const uint8_t* module, MusicPolling polling, MusicChaining chaining) {
  platform::music().Start(module, TuneBytes(module), polling == MusicPolling::On,
                          chaining == MusicChaining::On);
}

void FadeOutMusic() {
  platform::music().FadeOut();
}

void StopMusic() {
  platform::music().Stop();
}

}  // namespace kelvaro
