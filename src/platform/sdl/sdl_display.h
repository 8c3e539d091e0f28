// The window that stands for the VGA monitor in the 320x200 mode.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "pc/vga.h"
#include "platform/sdl/sdl_frame.h"

namespace kelvaro::platform::sdl {

class SdlDisplay {
 public:
  ~SdlDisplay() { Close(); }
  // Starts SDL's video and opens the window; false, with nothing left open, when it cannot.
  bool Open();
  // Closes the window and stops SDL's video.
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  // Shows the first 200 lines of screen memory through the DAC.
  void Present(const pc::Vga& vga);
  void ToggleFullscreen();

 private:
  bool EnsureScaledTarget(const Prescale& prescale);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;  // 320x200, drawn with nearest-neighbour scaling
  SDL_Texture* scaled_ = nullptr;   // a whole multiple of it, drawn with linear filtering
  Prescale scaledSize_{0, 0};
  bool targets_ = false;
};

}  // namespace kelvaro::platform::sdl
