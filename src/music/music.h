// Music control: the embedded tune and the three calls on the player.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvaro {

constexpr size_t MusicModuleBytes = 15411;
extern const uint8_t MusicModule[MusicModuleBytes];

// The player's two start flags, in the sense the player gives them. Polling on: the tick only
// records that it is due and the host plays it. Chaining on: the tick handler the player
// replaced still gets every tick.
enum class MusicPolling : uint8_t { Off, On };
enum class MusicChaining : uint8_t { Off, On };

void StartMusic(const uint8_t* module, MusicPolling polling, MusicChaining chaining);
void FadeOutMusic();
void StopMusic();

}  // namespace kelvaro
