// Placeholder until the synthesiser lands: a player that plays nothing.
#include "platform/sdl/sdl_music.h"

namespace platform::sdl {

namespace {
class SilentPlayer : public MusicPlayer {
 public:
  void Start(const uint8_t*, size_t, bool, bool) override {}
  void FadeOut() override {}
  void Stop() override {}
};
}  // namespace

std::unique_ptr<MusicPlayer> OpenMusicPlayer() {
  return std::make_unique<SilentPlayer>();
}

}  // namespace platform::sdl
