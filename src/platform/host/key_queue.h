// The keys of a window or a page, in the order the intro reads them: each press translated
// as a DOS keyboard read gives it, the text it types after it unless the press has spoken.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace kelvaro::platform {

class KeyQueue {
 public:
  // A press; true when it asks for fullscreen on or off, which types nothing (a repeat of the
  // press asks nothing).
  bool Press(const WindowKey& key, bool repeat);
  // The text of the press before, dropped when that press has spoken.
  void Type(std::string_view utf8);
  // A press that the host keeps for itself (the screenshot key): its text is dropped.
  void Swallow() { textAllowed_ = false; }
  // Keys from elsewhere (the terminal), as they are.
  void Push(const std::vector<uint8_t>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }

  bool Empty() const { return keys_.empty(); }
  // The oldest key; the queue must not be empty.
  uint8_t Pop() {
    const uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<uint8_t> keys_;
  bool textAllowed_ = true;
};

}  // namespace kelvaro::platform
