// The screenshot key: the screen as the window shows it, saved as a paletted PNG by a thread of
// its own, so that the frame loop never waits for the encoder or the disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc/text_screen.h"
#include "pc/vga.h"

namespace kelvaro::platform::sdl {

// What the display showed at one moment: the VGA and the text screen as they stood. The text
// screen is drawn in the VGA font only when the picture is made.
struct ScreenCapture {
  pc::Vga vga;
  pc::TextScreen text;
};

ScreenCapture CaptureScreen(const pc::Vga& vga, const pc::TextScreen& text);

struct ScreenPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> rgb;  // 768 bytes
};
// Throws std::runtime_error when the text mode's font cannot be read.
ScreenPicture DrawCapture(const ScreenCapture& capture);

// Saves captures in turn as kelvaro-NNNN.png in the screenshot folder and reports each in one
// line; waits for those still queued when it goes.
class ScreenshotWriter {
 public:
  // report gets the line for the user, without its line end; it runs on the writer's thread.
  explicit ScreenshotWriter(std::function<void(const std::string&)> report);
  ~ScreenshotWriter();
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  void Take(ScreenCapture capture);

 private:
  void Work();

  std::function<void(const std::string&)> report_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<ScreenCapture> queue_;
  bool stopping_ = false;
  std::thread worker_;  // last: it starts once everything it uses is in place
};

}  // namespace kelvaro::platform::sdl
