// The page's canvas as the display of graphics mode: the 320x200 picture through the DAC.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace kelvaro::platform::web {

class WebDisplay : public Display {
 public:
  // The canvas is always there; graphics mode only draws on it.
  bool Open() override { return true; }
  void Close() override {}
  void Present(const pc::Vga& vga) override;
  void ToggleFullscreen() override;

 private:
  std::vector<uint8_t> pixels_;
};

// Shows width x height RGBA pixels on the canvas: the graphics picture or the text screen.
void PresentOnCanvas(const uint8_t* rgba, int width, int height);

}  // namespace kelvaro::platform::web
