/*
 * Translates presses and typed text into queued key bytes, each press deciding whether the text
 * after it counts.
 */
#include "platform/host/key_queue.h"

#include "platform/input/key_translation.h"

namespace kelvaro::platform {

bool KeyQueue::Press(const WindowKey& key, bool repeat) {
  const WindowKeyResult result = TranslateWindowKey(key);
  // Set before the fullscreen return, so that it holds for that press too.
  textAllowed_ = !result.dropsText;
  if (result.toggleFullscreen) return !repeat;
  Push(result.bytes);
  return false;
}

void KeyQueue::Type(std::string_view utf8) {
  if (textAllowed_) Push(TranslateTextInput(utf8));
}

}  // namespace kelvaro::platform
