/*
 * Checks that key events from a window and raw bytes from a terminal turn into what a DOS keyboard
 * read returns: one byte for a character, or 0 followed by a scan code for an extended key. A
 * window key is translated on its own, and where it yields no bytes but its text is kept, the
 * characters come through the separate text input path as code page 437. Terminal bytes first go
 * to a plain decoding function that is told whether more may follow, then to a decoder object that
 * settles the same question by the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/key_translation.h"

namespace kelvaro {

namespace {

using platform::HidKey::A;
using Bytes = std::vector<uint8_t>;

// One key event and what it must give. The inner braces of a row hold the HID usage, the character
// the layout prints, then flags for Ctrl, Alt and AltGr. dropsText says that the text event
// belonging to the same key must be ignored; without it, a key already delivered as bytes would
// arrive twice.
struct WindowCase {
  const char* what;
  platform::WindowKey key;
  Bytes bytes;
  bool dropsText;
  bool toggle = false;
};

// HID usages of keys the table does not name.
constexpr uint16_t HidC = A + 2;
// Letter usages run on from A in alphabetical order, so Q is 'q' - 'a' = 16 further.
constexpr uint16_t HidQ = A + 16;
constexpr uint16_t HidF5 = platform::HidKey::F1 + 4;
constexpr uint16_t HidSpace = 0x2C;
constexpr uint16_t HidLeftShift = 0xE1;
constexpr uint16_t HidLeftAlt = 0xE2;
constexpr uint16_t HidCapsLock = 0x39;

TEST(WindowKeys, TranslateAsADosKeyboardReadDoes) {
  using namespace platform::HidKey;
  // Ctrl goes by the printed character and Alt by the key's place. On AZERTY the key at A prints
  // q, so Ctrl gives 'q' - 'a' + 1 = 17, while Alt on the key at Q, which prints a, still gives
  // scan code 0x10. A row with no bytes may still drop its text, as Pause and the fullscreen keys
  // do.
  const WindowCase cases[] = {
      {"Escape", {Escape, 0x1B}, {27}, true},
      {"Enter", {Enter, '\r'}, {13}, true},
      {"keypad Enter", {KeypadEnter, '\r'}, {13}, true},
      {"Backspace", {Backspace, '\b'}, {8}, true},
      {"Tab", {Tab, '\t'}, {9}, true},
      {"Ctrl+A is 1", {A, 'a', true}, {1}, true},
      {"Ctrl+C is 3", {HidC, 'c', true}, {3}, true},
      {"Ctrl+Z is 26", {Z, 'z', true}, {26}, true},
      {"Ctrl-Break is 3", {Pause, 0, true}, {3}, true},
      {"Pause alone gives no key", {Pause, 0}, {}, true},
      {"Ctrl follows the layout: the key printing q on AZERTY's A place",
       {A, 'q', true},
       {17},
       true},
      {"F1", {F1, 0}, {0, 0x3B}, true},
      {"F5", {HidF5, 0}, {0, 0x3F}, true},
      {"F10", {F10, 0}, {0, 0x44}, true},
      {"F12", {F12, 0}, {0, 0x86}, true},
      {"Up", {Up, 0}, {0, 0x48}, true},
      {"Down", {Down, 0}, {0, 0x50}, true},
      {"Left", {Left, 0}, {0, 0x4B}, true},
      {"Right", {Right, 0}, {0, 0x4D}, true},
      {"Home", {Home, 0}, {0, 0x47}, true},
      {"End", {End, 0}, {0, 0x4F}, true},
      {"PgUp", {PageUp, 0}, {0, 0x49}, true},
      {"PgDn", {PageDown, 0}, {0, 0x51}, true},
      {"Insert", {Insert, 0}, {0, 0x52}, true},
      {"Delete", {Delete, 0x7F}, {0, 0x53}, true},
      {"Alt+Q gives the physical key's scan code", {HidQ, 'a', false, true}, {0, 0x10}, true},
      {"Alt+A", {A, 'a', false, true}, {0, 0x1E}, true},
      {"Alt+Enter toggles and delivers nothing", {Enter, '\r', false, true}, {}, true, true},
      {"AltGr+Enter toggles too", {Enter, '\r', false, false, true}, {}, true, true},
      {"F11 toggles and delivers nothing", {F11, 0}, {}, true, true},
      {"AltGr+Q types its character through text input",
       {HidQ, 'q', false, false, true},
       {},
       false},
      {"a printable key: its text follows", {A, 'a'}, {}, false},
      {"Space: its text follows", {HidSpace, ' '}, {}, false},
      {"a lone Shift", {HidLeftShift, 0}, {}, false},
      {"a lone Ctrl", {LeftCtrl, 0, true}, {}, false},
      {"a lone Alt", {HidLeftAlt, 0, false, true}, {}, false},
      {"Caps Lock has no DOS code", {HidCapsLock, 0}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = platform::TranslateWindowKey(c.key);
    EXPECT_EQ(result.bytes, c.bytes);
    EXPECT_EQ(result.dropsText, c.dropsText);
    EXPECT_EQ(result.toggleFullscreen, c.toggle);
  }
}

TEST(WindowKeys, TextInputBecomesCodePage437) {
  // Some texts are split into two literals because a hex escape swallows every hex digit after it:
  // "\xC3" and "b" written as one would be read as the single escape \xC3b.
  const struct {
    const char* what;
    std::string utf8;
    Bytes bytes;
  } cases[] = {
      {"ASCII as typed", "aZ ~", {'a', 'Z', ' ', '~'}},
      {"German umlauts", "\xC3\xA4\xC3\xB6\xC3\x9C", {0x84, 0x94, 0x9A}},
      {"sharp s and the pound sign", "\xC3\x9F\xC2\xA3", {0xE1, 0x9C}},
      {"a character the code page lacks is dropped",
       "\xE2\x82\xAC"
       "a",
       {'a'}},
      {"a broken sequence is dropped, what follows is kept",
       "\xC3"
       "b",
       {'b'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::TranslateTextInput(c.utf8), c.bytes);
  }
}

struct TerminalCase {
  const char* what;
  std::string bytes;
  Bytes keys;
};

TEST(TerminalKeys, SequencesTranslateAsADosKeyboardReadDoes) {
  // Function key numbers have gaps on both sides: CSI 15 is F5 but 17 is F6, and the DOS codes
  // jump from 0x44 for F10 to 0x85 for F11. A parameter after the semicolon is a modifier and must
  // not alter the result.
  const TerminalCase cases[] = {
      {"plain characters", "ab1", {'a', 'b', '1'}},
      {"Enter sends CR", "\r", {13}},
      {"Backspace sends DEL", "\x7F", {8}},
      {"Ctrl-C arrives as 3", "\x03", {3}},
      {"Tab", "\t", {9}},
      {"cursor keys", "\x1B[A\x1B[B\x1B[C\x1B[D", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
      {"cursor keys in application mode", "\x1BOA\x1BOD", {0, 0x48, 0, 0x4B}},
      {"Home and End, three spellings",
       "\x1B[H\x1BOF\x1B[1~\x1B[4~",
       {0, 0x47, 0, 0x4F, 0, 0x47, 0, 0x4F}},
      {"Insert Delete PgUp PgDn",
       "\x1B[2~\x1B[3~\x1B[5~\x1B[6~",
       {0, 0x52, 0, 0x53, 0, 0x49, 0, 0x51}},
      {"F1..F4 as SS3", "\x1BOP\x1BOS", {0, 0x3B, 0, 0x3E}},
      {"F1 and F5 as CSI numbers", "\x1B[11~\x1B[15~", {0, 0x3B, 0, 0x3F}},
      {"F6 F10 F11 F12", "\x1B[17~\x1B[21~\x1B[23~\x1B[24~", {0, 0x40, 0, 0x44, 0, 0x85, 0, 0x86}},
      {"the Linux console's F1 and F5", "\x1B[[A\x1B[[E", {0, 0x3B, 0, 0x3F}},
      {"a modifier does not change the key", "\x1B[1;5A\x1B[15;2~", {0, 0x48, 0, 0x3F}},
      {"Alt+letter", "\x1Bx", {0, 0x2D}},
      {"Escape twice", "\x1B\x1B", {27, 27}},
      {"Escape then Enter", "\x1B\r", {27, 13}},
      {"an unknown sequence gives nothing, certainly not Escape", "\x1B[200~q", {'q'}},
      {"a UTF-8 character", "\xC3\xA9", {0x82}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes keys;
    // true says that no more bytes will come, so the whole input has to be consumed, even a
    // sequence that yields no key.
    EXPECT_EQ(platform::DecodeTerminalBytes(c.bytes, true, keys), c.bytes.size());
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(TerminalKeys, AnIncompleteTailWaitsUntilTheTimeout) {
  // Here keys is what the tail gives once waiting is over: ESC alone becomes 27, ESC O becomes
  // Alt+O, and a sequence cut off after ESC [ gives nothing.
  const TerminalCase cases[] = {
      {"a lone ESC", "\x1B", {27}},           {"ESC [", "\x1B[", {}},
      {"ESC [ 1 ;", "\x1B[1;", {}},           {"ESC O alone is Alt+O", "\x1BO", {0, 0x18}},
      {"half a UTF-8 character", "\xC3", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes keys;
    // The return value is the number of bytes used up. The leading 'a' is complete and is
    // delivered at once, so the answer is 1 whatever the length of the tail behind it.
    EXPECT_EQ(platform::DecodeTerminalBytes("a" + c.bytes, false, keys), 1u)
        << "the tail is kept for more bytes";
    EXPECT_EQ(keys, Bytes{'a'});
    keys.clear();
    EXPECT_EQ(platform::DecodeTerminalBytes(c.bytes, true, keys), c.bytes.size());
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(TerminalKeys, DecoderJoinsSplitSequencesAndTimesOutALoneEscape) {
  constexpr int64_t ms = 1'000'000;
  platform::TerminalKeyDecoder decoder;
  Bytes keys;
  decoder.Feed("\x1B", 0);
  // Times are in nanoseconds. This check needs EscapeTimeoutNs to be longer than 10 ms; a shorter
  // timeout would already have given 27 here.
  decoder.Decode(10 * ms, keys);
  EXPECT_TRUE(keys.empty()) << "ESC may still be the start of a sequence";
  decoder.Feed("[A", 12 * ms);
  decoder.Decode(12 * ms, keys);
  EXPECT_EQ(keys, (Bytes{0, 0x48})) << "a sequence split across two reads";
  // keys is not cleared before this call, so a stray byte left in the decoder would show up behind
  // the arrow key's two.
  decoder.Decode(12 * ms + platform::TerminalKeyDecoder::EscapeTimeoutNs, keys);
  EXPECT_EQ(keys, (Bytes{0, 0x48})) << "nothing of the sequence is left over";

  keys.clear();
  decoder.Feed("\x1B", 100 * ms);
  // The limit is inclusive: one nanosecond before the timeout the ESC is still held, and exactly
  // at the timeout it is delivered.
  decoder.Decode(100 * ms + platform::TerminalKeyDecoder::EscapeTimeoutNs - 1, keys);
  EXPECT_TRUE(keys.empty());
  decoder.Decode(100 * ms + platform::TerminalKeyDecoder::EscapeTimeoutNs, keys);
  EXPECT_EQ(keys, Bytes{27}) << "nothing followed: the Escape key";
}

}  // namespace

}  // namespace kelvaro
