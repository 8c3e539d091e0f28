// The music player of the real machine: the tune synthesised into SDL2's audio stream.
#pragma once

#include <memory>

#include "platform/host/volume.h"
#include "platform/music_player.h"

namespace kelvaro::platform::sdl {

// A player on the default audio device, at the volume as it stands at each block (volume must
// outlive it); a silent one when there is no device.
std::unique_ptr<MusicPlayer> OpenMusicPlayer(const Volume& volume);

}  // namespace kelvaro::platform::sdl
