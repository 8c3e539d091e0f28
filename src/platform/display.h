// What shows the VGA in graphics mode: a window, the terminal's picture, a page's canvas. The
// host opens one when the 320x200 mode is entered and closes it when text mode comes back.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvaro::pc {
class TextScreen;
class Vga;
}  // namespace kelvaro::pc

namespace kelvaro::platform {

// A key press in a window or a page.
struct WindowKey {
  uint16_t scancode = 0;         // HID usage of the physical key
  char32_t layoutCharacter = 0;  // what the user's layout prints on the key unshifted, or 0
  bool ctrl = false;
  bool alt = false;       // left Alt
  bool rightAlt = false;  // AltGr on many layouts, where it types characters: Enter only
};

// What a display with events of its own (a window) hands the host while it pumps them.
class DisplayEvents {
 public:
  virtual void KeyDown(const WindowKey& key, bool repeat) = 0;
  // The text the press before typed, UTF-8.
  virtual void TextTyped(std::string_view utf8) = 0;
  // The user closed the display.
  virtual void Closed() = 0;

 protected:
  ~DisplayEvents() = default;
};

class Display {
 public:
  virtual ~Display() = default;
  // Graphics mode shown; false, with nothing left open, where this display cannot show it.
  virtual bool Open() = 0;
  // Nothing of graphics mode left. Safe to call when not open.
  virtual void Close() = 0;
  // The screen and the colours as they are now; one that shows them already may skip them.
  virtual void Present(const pc::Vga& vga) = 0;
  // The process goes on after a stop, during which what the display showed may have gone.
  virtual void Resumed() {}
  virtual void ToggleFullscreen() {}
  // Text mode on a display that stays open through it, where no terminal shows the text (the
  // window on Windows): the screen as the VGA draws it, until graphics mode is presented again.
  virtual void PresentText(const pc::TextScreen& /*screen*/) {}
  // Looks at the display's own events; a display that lost its contents draws them again.
  virtual void Pump(const pc::Vga& /*vga*/, DisplayEvents& /*events*/) {}
};

}  // namespace kelvaro::platform
