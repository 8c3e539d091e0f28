/*
 * Plays short sequences of window events into a KeyQueue and compares the bytes that come out, and
 * the number of fullscreen requests, with what is expected. A key press and the text it types
 * arrive as two separate events, so the queue has to remember from the press whether the text that
 * follows counts. The order of the events within a case is therefore part of the case.
 */
#include "platform/host/key_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/key_translation.h"

namespace kelvaro {

namespace {

using Bytes = std::vector<uint8_t>;
using platform::KeyQueue;
using platform::WindowKey;

// HID usages number the letters in alphabetical order, so Q, the 17th letter, is A + 16.
constexpr uint16_t HidQ = platform::HidKey::A + 16;

// One event of a window or a page, as the host hands it to the queue.
struct Event {
  enum Kind { Press, Type, Swallow } kind;
  WindowKey key{};
  bool repeat = false;
  // UTF-8, as the é case shows: the two bytes C3 A9 must come out as the single byte 0x82 of code
  // page 437.
  std::string text;
};

Event Pressed(WindowKey key, bool repeat = false) {
  return {Event::Press, key, repeat, {}};
}
Event Typed(std::string text) {
  return {Event::Type, {}, false, std::move(text)};
}
Event Swallowed() {
  return {Event::Swallow, {}, false, {}};
}

TEST(KeyQueue, PressesAndTheirTextArriveAsTheIntroReadsThem) {
  using namespace platform::HidKey;
  // Escape and Ctrl+Q deliver their byte on the press itself, so letting their text through as
  // well would queue a second key. Ctrl+Q gives 17 because 'q' is 0x71 and its low five bits are
  // 0x11. The dropping must end at the next printable press: Escape without any text, then Q,
  // still yields the 'q'.
  const struct {
    const char* what;
    std::vector<Event> events;
    Bytes keys;
    int toggles;
  } cases[] = {
      {"a printable key types its text", {Pressed({HidQ, 'q'}), Typed("q")}, {'q'}, 0},
      {"Escape speaks and its text is dropped", {Pressed({Escape, 0x1B}), Typed("\x1b")}, {27}, 0},
      {"Ctrl+Q gives 17, not its text", {Pressed({HidQ, 'q', true}), Typed("q")}, {17}, 0},
      {"text of a later printable press comes again",
       {Pressed({Escape, 0x1B}), Pressed({HidQ, 'q'}), Typed("q")},
       {27, 'q'},
       0},
      {"F11 asks for fullscreen and types nothing", {Pressed({F11, 0}), Typed("x")}, {}, 1},
      {"Alt+Enter asks for fullscreen", {Pressed({Enter, '\r', false, true})}, {}, 1},
      {"a held F11 asks once", {Pressed({F11, 0}), Pressed({F11, 0}, true)}, {}, 1},
      {"the screenshot key's text is dropped", {Swallowed(), Typed("x")}, {}, 0},
      {"text in code page 437", {Pressed({HidQ, 0}), Typed("\xC3\xA9")}, {0x82}, 0},
  };
  for (const auto& c : cases) {
    KeyQueue queue;
    int toggles = 0;
    for (const Event& event : c.events) {
      switch (event.kind) {
        case Event::Press:
          // Press returns true when the key asks for a fullscreen switch; a repeat of a held F11
          // must return false, or the window would flip back and forth.
          toggles += queue.Press(event.key, event.repeat) ? 1 : 0;
          break;
        case Event::Type:
          queue.Type(event.text);
          break;
        case Event::Swallow:
          queue.Swallow();
          break;
      }
    }
    // Drained only after the last event, so the comparison covers the order of the bytes and any
    // surplus one.
    Bytes keys;
    while (!queue.Empty()) keys.push_back(queue.Pop());
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(toggles, c.toggles) << c.what;
  }
}

}  // namespace

}  // namespace kelvaro
