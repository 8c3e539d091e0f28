// Music control: the embedded tune and the three calls on the player.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvaro {

constexpr size_t MusicModuleBytes = 15411;
extern const uint8_t MusicModule[MusicModuleBytes];

void StartMusic(const uint8_t* module, uint8_t polled, uint8_t exclusive);
void FadeOutMusic();
void StopMusic();

}  // namespace kelvaro
