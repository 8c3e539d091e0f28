// The tune on the default audio device. The callback runs the timer ticks at their sample
// positions and synthesises between them; the main thread's three calls take SDL's audio lock,
// which the callback holds while it runs, so each call lands between two callbacks.
#include "platform/sdl/sdl_music.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"
#include "platform/sdl/quiet_libraries.h"

namespace kelvaro::platform::sdl {

namespace {

constexpr int OplRate = 49716;
// 1024 frames are about 21 ms at the OPL2's rate: well under the 50 ms the music may lag.
constexpr Uint16 BufferFrames = 1024;

class SilentPlayer : public MusicPlayer {
 public:
  void Start(const uint8_t*, size_t, bool, bool) override {}
  void FadeOut() override {}
  void Stop() override {}
};

class DevicePlayer : public MusicPlayer {
 public:
  explicit DevicePlayer(const Volume& volume) : volume_(volume) {}
  ~DevicePlayer() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  DevicePlayer(const DevicePlayer&) = delete;
  DevicePlayer& operator=(const DevicePlayer&) = delete;

  // The OPL2's own rate where the device takes it, else the device's rate for the emulator.
  bool Open() {
    SDL_AudioSpec want{};
    want.freq = OplRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = BufferFrames;
    want.callback = &DevicePlayer::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    // A device opens paused, so the callback cannot run before the engine is there.
    engine_ = std::make_unique<MusicEngine>(static_cast<uint32_t>(have.freq));
    renderer_ = std::make_unique<TickedRenderer>(*engine_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Start(const uint8_t* module, size_t size, bool polling, bool chaining) override {
    SDL_LockAudioDevice(device_);
    engine_->Start(module, size, polling, chaining);
    SDL_UnlockAudioDevice(device_);
  }
  void FadeOut() override {
    SDL_LockAudioDevice(device_);
    engine_->FadeOut();
    SDL_UnlockAudioDevice(device_);
  }
  void Stop() override {
    SDL_LockAudioDevice(device_);
    engine_->Stop();
    SDL_UnlockAudioDevice(device_);
  }
  // The check touches no state of the engine's: no lock.
  bool CanPlay(const uint8_t* module, size_t size) const override {
    return engine_->CanPlay(module, size);
  }

 private:
  static void Fill(void* self, Uint8* stream, int bytes) {
    auto& player = *static_cast<DevicePlayer*>(self);
    auto* const samples = reinterpret_cast<int16_t*>(stream);
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(int16_t));
    player.renderer_->Render(samples, frames);
    ScaleSamples(samples, 2 * frames, player.volume_.AppliedPercent());
  }

  const Volume& volume_;
  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<MusicEngine> engine_;
  std::unique_ptr<TickedRenderer> renderer_;
};

}  // namespace

std::unique_ptr<MusicPlayer> OpenMusicPlayer(const Volume& volume) {
  // No audio device: the intro runs the same, silent, and says nothing about it (audio back
  // ends, ALSA above all, print their complaints on standard error).
  PrepareSdl();
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::make_unique<SilentPlayer>();
  auto player = std::make_unique<DevicePlayer>(volume);
  if (!player->Open()) return std::make_unique<SilentPlayer>();
  return player;
}

}  // namespace kelvaro::platform::sdl
