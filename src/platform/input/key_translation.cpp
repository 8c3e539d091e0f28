#include "platform/input/key_translation.h"

#include <array>

#include "pc/code_page_437.h"

namespace kelvaro::platform {

namespace {

constexpr std::array<uint8_t, 26> LetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

std::vector<uint8_t> Extended(uint8_t scan) {
  return {0, scan};
}

// The scan code of a key that has no character code, or 0.
uint8_t ExtendedScanCode(uint16_t hid) {
  if (hid >= HidKey::F1 && hid <= HidKey::F10) {
    return static_cast<uint8_t>(ScanCode::F1 + (hid - HidKey::F1));
  }
  switch (hid) {
    case HidKey::F11:
      return ScanCode::F11;
    case HidKey::F12:
      return ScanCode::F12;
    case HidKey::Up:
      return ScanCode::Up;
    case HidKey::Down:
      return ScanCode::Down;
    case HidKey::Left:
      return ScanCode::Left;
    case HidKey::Right:
      return ScanCode::Right;
    case HidKey::Home:
      return ScanCode::Home;
    case HidKey::End:
      return ScanCode::End;
    case HidKey::PageUp:
      return ScanCode::PageUp;
    case HidKey::PageDown:
      return ScanCode::PageDown;
    case HidKey::Insert:
      return ScanCode::Insert;
    case HidKey::Delete:
      return ScanCode::Delete;
    default:
      return 0;
  }
}

char LowerLetter(char32_t c) {
  if (c >= U'a' && c <= U'z') return static_cast<char>(c);
  if (c >= U'A' && c <= U'Z') return static_cast<char>(c - U'A' + U'a');
  return 0;
}

void PushCharacter(char32_t c, std::vector<uint8_t>& out) {
  const int byte = pc::Cp437FromUnicode(c);
  if (byte >= 0) out.push_back(static_cast<uint8_t>(byte));
}

// Length of the UTF-8 sequence that starts with lead, or 0 for a byte that cannot lead one.
size_t Utf8Length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes one UTF-8 character of the given length; false when a continuation byte is wrong.
bool DecodeUtf8(std::string_view s, size_t length, char32_t& c) {
  static constexpr uint8_t LeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  c = static_cast<uint8_t>(s[0]) & LeadMask[length];
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return false;
    c = (c << 6) | (b & 0x3F);
  }
  return true;
}

// The key of a CSI sequence (ESC [ parameters final), or 0 when it names none.
uint8_t CsiScanCode(std::string_view parameters, char final) {
  switch (final) {
    case 'A':
      return ScanCode::Up;
    case 'B':
      return ScanCode::Down;
    case 'C':
      return ScanCode::Right;
    case 'D':
      return ScanCode::Left;
    case 'H':
      return ScanCode::Home;
    case 'F':
      return ScanCode::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(ScanCode::F1 + (final - 'P'));
    case '~':
      break;
    default:
      return 0;
  }
  // The key number comes first; a modifier may follow after ';'.
  int number = 0;
  for (char c : parameters) {
    if (c == ';') break;
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
    if (number > 99) return 0;
  }
  switch (number) {
    case 1:
    case 7:
      return ScanCode::Home;
    case 2:
      return ScanCode::Insert;
    case 3:
      return ScanCode::Delete;
    case 4:
    case 8:
      return ScanCode::End;
    case 5:
      return ScanCode::PageUp;
    case 6:
      return ScanCode::PageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<uint8_t>(ScanCode::F1 + (number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<uint8_t>(ScanCode::F1 + 5 + (number - 17));
    case 23:
      return ScanCode::F11;
    case 24:
      return ScanCode::F12;
    default:
      return 0;
  }
}

void PushExtended(uint8_t scan, std::vector<uint8_t>& keys) {
  if (scan == 0) return;  // a sequence of a key DOS has no code for
  keys.push_back(0);
  keys.push_back(scan);
}

}  // namespace

uint8_t LetterScanCode(char letter) {
  const char lower = LowerLetter(static_cast<unsigned char>(letter));
  return lower == 0 ? 0 : LetterScanCodes[lower - 'a'];
}

WindowKeyResult TranslateWindowKey(const WindowKey& key) {
  WindowKeyResult result;
  const bool modifierKey = key.scancode >= HidKey::LeftCtrl && key.scancode <= HidKey::RightGui;
  if (modifierKey) return result;
  const bool enter = key.scancode == HidKey::Enter || key.scancode == HidKey::KeypadEnter;
  if (key.scancode == HidKey::F11 || (enter && (key.alt || key.rightAlt))) {
    result.toggleFullscreen = true;
    result.dropsText = true;
    return result;
  }
  const char letter = LowerLetter(key.layoutCharacter);
  if (key.scancode == HidKey::Pause) {
    // Ctrl-Break, which break handling off turns into the key 3; Pause alone gives no key.
    if (key.ctrl) result.bytes = {3};
  } else if (key.ctrl && letter != 0) {
    result.bytes = {static_cast<uint8_t>(letter - 'a' + 1)};
  } else if (key.alt && key.scancode >= HidKey::A && key.scancode <= HidKey::Z) {
    // The physical key's code, as the BIOS reports Alt chords.
    result.bytes = Extended(LetterScanCodes[key.scancode - HidKey::A]);
  } else if (key.scancode == HidKey::Escape) {
    result.bytes = {27};
  } else if (enter) {
    result.bytes = {13};
  } else if (key.scancode == HidKey::Backspace) {
    result.bytes = {8};
  } else if (key.scancode == HidKey::Tab) {
    result.bytes = {9};
  } else if (const uint8_t scan = ExtendedScanCode(key.scancode); scan != 0) {
    result.bytes = Extended(scan);
  } else {
    return result;  // a printable key: its character comes as text input
  }
  result.dropsText = true;
  return result;
}

std::vector<uint8_t> TranslateTextInput(std::string_view utf8) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = Utf8Length(static_cast<uint8_t>(utf8[i]));
    char32_t c = 0;
    if (length == 0 || i + length > utf8.size() || !DecodeUtf8(utf8.substr(i), length, c)) {
      ++i;
      continue;
    }
    PushCharacter(c, out);
    i += length;
  }
  return out;
}

namespace {

// What one step of the terminal decoder did: used bytes, or found the input too short to say.
constexpr size_t Incomplete = 0;

// The key of the escape sequence at the start of s (s[0] is ESC), appended to keys. Returns the
// bytes it used, or Incomplete when s may be the start of a longer sequence and has not timed
// out; a timed-out tail is resolved, all of it used.
size_t DecodeEscapeSequence(std::string_view s, bool timedOut, std::vector<uint8_t>& keys) {
  if (s.size() == 1) {
    if (!timedOut) return Incomplete;
    keys.push_back(27);
    return 1;
  }
  const char next = s[1];
  if (next == '[') {
    // The Linux console's F1..F5: ESC [ [ A..E.
    if (s.size() > 2 && s[2] == '[') {
      if (s.size() == 3) return timedOut ? s.size() : Incomplete;
      const char f = s[3];
      if (f >= 'A' && f <= 'E') PushExtended(static_cast<uint8_t>(ScanCode::F1 + (f - 'A')), keys);
      return 4;
    }
    size_t j = 2;
    while (j < s.size() && static_cast<uint8_t>(s[j]) >= 0x20 && static_cast<uint8_t>(s[j]) <= 0x3F)
      ++j;
    if (j == s.size()) return timedOut ? s.size() : Incomplete;
    const auto final = static_cast<uint8_t>(s[j]);
    if (final >= 0x40 && final <= 0x7E) {
      PushExtended(CsiScanCode(s.substr(2, j - 2), static_cast<char>(final)), keys);
      return j + 1;
    }
    return j;  // a broken sequence: dropped, the byte that broke it is read afresh
  }
  if (next == 'O') {
    if (s.size() == 2) {
      if (!timedOut) return Incomplete;
      PushExtended(LetterScanCode('o'), keys);  // Alt+O typed on its own
      return 2;
    }
    // SS3 ends as a CSI sequence without parameters does.
    PushExtended(CsiScanCode({}, s[2]), keys);
    return 3;
  }
  if (const uint8_t scan = LetterScanCode(next); scan != 0) {
    PushExtended(scan, keys);  // terminals send Alt+letter as ESC letter
    return 2;
  }
  keys.push_back(27);  // Escape, and whatever came after it is a key of its own
  return 1;
}

// The key of the UTF-8 character at the start of s (s[0] is 0x80 or above), if code page 437
// has it. Returns the bytes used (a byte that cannot start or continue a character is dropped
// alone), or Incomplete as above.
size_t DecodeUtf8Key(std::string_view s, bool timedOut, std::vector<uint8_t>& keys) {
  const size_t length = Utf8Length(static_cast<uint8_t>(s[0]));
  if (length == 0) return 1;
  if (length > s.size()) return timedOut ? s.size() : Incomplete;
  char32_t c = 0;
  if (!DecodeUtf8(s, length, c)) return 1;
  PushCharacter(c, keys);
  return length;
}

}  // namespace

size_t DecodeTerminalBytes(std::string_view s, bool timedOut, std::vector<uint8_t>& keys) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    size_t used = 1;
    if (b == 0x1B) {
      used = DecodeEscapeSequence(s.substr(i), timedOut, keys);
    } else if (b >= 0x80) {
      used = DecodeUtf8Key(s.substr(i), timedOut, keys);
    } else if (b == 0x7F) {
      keys.push_back(8);  // terminals send DEL for Backspace
    } else if (b == 0x00) {
      PushExtended(0x03, keys);  // Ctrl+@, which the BIOS reports as scan code 3
    } else {
      keys.push_back(b);
    }
    if (used == Incomplete) return i;
    i += used;
  }
  return i;
}

void TerminalKeyDecoder::Feed(std::string_view bytes, int64_t nowNs) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastArrivalNs_ = nowNs;
}

void TerminalKeyDecoder::Decode(int64_t nowNs, std::vector<uint8_t>& keys) {
  if (pending_.empty()) return;
  const bool timedOut = nowNs - lastArrivalNs_ >= EscapeTimeoutNs;
  const size_t used = DecodeTerminalBytes(pending_, timedOut, keys);
  pending_.erase(0, used);
}

}  // namespace kelvaro::platform
