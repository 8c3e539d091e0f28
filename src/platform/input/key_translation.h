// Key events of the window and byte sequences of the terminal, turned into the bytes a DOS
// keyboard read gives: a character code, or 0 followed by the key's PC scan code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace kelvaro::platform {

// USB HID keyboard usage IDs; SDL's scancodes have the same values.
namespace HidKey {
constexpr uint16_t A = 0x04;
constexpr uint16_t Z = 0x1D;
constexpr uint16_t Enter = 0x28;
constexpr uint16_t Escape = 0x29;
constexpr uint16_t Backspace = 0x2A;
constexpr uint16_t Tab = 0x2B;
constexpr uint16_t F1 = 0x3A;
constexpr uint16_t F10 = 0x43;
constexpr uint16_t F11 = 0x44;
constexpr uint16_t F12 = 0x45;
constexpr uint16_t Pause = 0x48;  // Break with Ctrl
constexpr uint16_t Insert = 0x49;
constexpr uint16_t Home = 0x4A;
constexpr uint16_t PageUp = 0x4B;
constexpr uint16_t Delete = 0x4C;
constexpr uint16_t End = 0x4D;
constexpr uint16_t PageDown = 0x4E;
constexpr uint16_t Right = 0x4F;
constexpr uint16_t Left = 0x50;
constexpr uint16_t Down = 0x51;
constexpr uint16_t Up = 0x52;
constexpr uint16_t KeypadEnter = 0x58;
constexpr uint16_t LeftCtrl = 0xE0;
constexpr uint16_t RightGui = 0xE7;
}  // namespace HidKey

// PC scan codes of the keys that read as 0 followed by the code.
namespace ScanCode {
constexpr uint8_t F1 = 0x3B;
constexpr uint8_t F10 = 0x44;
constexpr uint8_t F11 = 0x85;
constexpr uint8_t F12 = 0x86;
constexpr uint8_t Home = 0x47;
constexpr uint8_t Up = 0x48;
constexpr uint8_t PageUp = 0x49;
constexpr uint8_t Left = 0x4B;
constexpr uint8_t Right = 0x4D;
constexpr uint8_t End = 0x4F;
constexpr uint8_t Down = 0x50;
constexpr uint8_t PageDown = 0x51;
constexpr uint8_t Insert = 0x52;
constexpr uint8_t Delete = 0x53;
}  // namespace ScanCode

// The PC scan code of a letter key, 'a'..'z' or 'A'..'Z'; 0 for anything else.
uint8_t LetterScanCode(char letter);

struct WindowKeyResult {
  std::vector<uint8_t> bytes;
  // Whether the text input that the same press produces is dropped (the press has spoken).
  bool dropsText = false;
  bool toggleFullscreen = false;
};

// Keys with a character of their own that text input never reports, Ctrl and Alt chords,
// and the keys without a character code. Printable keys give nothing here: their text does.
WindowKeyResult TranslateWindowKey(const WindowKey& key);

// The characters of a text input event (UTF-8), in code page 437; characters it lacks are
// dropped.
std::vector<uint8_t> TranslateTextInput(std::string_view utf8);

// Decodes the bytes a terminal sends for key presses. Sequences that arrive split across reads
// are kept until they are complete; a lone ESC counts as the Escape key once nothing has
// followed it for EscapeTimeoutNs.
class TerminalKeyDecoder {
 public:
  static constexpr int64_t EscapeTimeoutNs = 40'000'000;

  // Bytes read from the terminal at time nowNs (any monotonic nanosecond clock).
  void Feed(std::string_view bytes, int64_t nowNs);
  // The keys complete at time nowNs, appended to keys.
  void Decode(int64_t nowNs, std::vector<uint8_t>& keys);

 private:
  std::string pending_;
  int64_t lastArrivalNs_ = 0;
};

// The keys in bytes; when timedOut, an incomplete tail is resolved rather than kept.
// Returns how many bytes were used; the rest is an incomplete sequence waiting for more.
size_t DecodeTerminalBytes(std::string_view bytes, bool timedOut, std::vector<uint8_t>& keys);

}  // namespace kelvaro::platform
