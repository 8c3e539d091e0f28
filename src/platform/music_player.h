// The HSC-Tracker module player on the FM synthesiser, driven by the ~18.2 Hz timer tick.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvaro::platform {

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  // Player function 0. Stops a playing tune, resets the synthesiser, loads instruments 0..8,
  // sets position 0, row 0, fade off, and only then hooks the tick. polling: the host plays due
  // ticks itself; chaining: the previous tick handler still gets every tick.
  virtual void Start(const uint8_t* module, size_t size, bool polling, bool chaining) = 0;
  // Player function 3: the fade flag.
  virtual void FadeOut() = 0;
  // Player function 2: unhook the tick, then silence every register. Nothing when not playing.
  virtual void Stop() = 0;
  // Whether Start would play this module from its start to its loop without reading past it: a
  // module from outside the program is asked about first. A player that cannot tell says yes.
  virtual bool CanPlay(const uint8_t* /*module*/, size_t /*size*/) const { return true; }
};

}  // namespace kelvaro::platform
