/*
 * Turns the graphics picture into RGBA bytes and passes them to the page's host object, which also
 * switches fullscreen. PresentOnCanvas is shared with the text screen.
 */
#include "platform/web/web_display.h"

#include <emscripten.h>

#include "pc/vga.h"
#include "platform/web/web_screen.h"

// The page's side, in page.js: the canvas and the fullscreen switch.
// clang-format off
EM_JS(void, kelvaro_host_present, (const uint8_t* rgba, int width, int height), {
  Module.kelvaroHost.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, kelvaro_host_toggle_fullscreen, (), { Module.kelvaroHost.toggleFullscreen(); });
// clang-format on

namespace kelvaro::platform::web {

void PresentOnCanvas(const uint8_t* rgba, int width, int height) {
  // The page gets a view of this memory, not a copy, so the pixels hold only until the next
  // picture is drawn into the buffer.
  kelvaro_host_present(rgba, width, height);
}

void WebDisplay::Present(const pc::Vga& vga) {
  pixels_.resize(pc::Vga::ScreenBytes * 4);
  RenderGraphics(vga, pixels_.data());
  PresentOnCanvas(pixels_.data(), pc::Vga::ScreenWidth, pc::Vga::ScreenHeight);
}

void WebDisplay::ToggleFullscreen() {
  kelvaro_host_toggle_fullscreen();
}

}  // namespace kelvaro::platform::web
