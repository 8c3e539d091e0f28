/*
 * Turns copies of the display state into PNG files on a background thread. Take queues a capture
 * under mutex_ and signals wake_; Work removes one at a time and draws, encodes and writes it with
 * the lock released. The destructor sets stopping_ under the same mutex, then joins the thread.
 */
#include "platform/sdl/screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/output/write_output.h"
#include "platform/png/paletted_png.h"
#include "platform/sdl/screenshot_name.h"
#include "platform/vga_text/font_file.h"
#include "platform/vga_text/shown_screen.h"

namespace kelvaro::platform::sdl {

namespace {

// A folder that cannot be opened gives an empty list, not an exception, so numbering then starts
// at 1.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace

ScreenCapture CaptureScreen(const pc::Vga& vga, const pc::TextScreen& text) {
  return {vga, text};
}

ScreenPicture DrawCapture(const ScreenCapture& capture) {
  std::vector<uint8_t> raster;
  const ShownScreen shown = ShowScreen(capture.vga, capture.text, SystemCharacterSet, raster);
  ScreenPicture picture;
  picture.width = static_cast<uint32_t>(shown.width);
  picture.height = static_cast<uint32_t>(shown.height);
  // Copied row after row without padding, because raster ends with this function.
  picture.indices.assign(shown.indices, shown.indices + picture.width * picture.height);
  const auto colours = ColourBytes(shown.colours);
  picture.rgb.assign(colours.begin(), colours.end());
  return picture;
}

ScreenshotWriter::ScreenshotWriter(std::function<void(const std::string&)> report)
    : report_(std::move(report)), worker_([this] { Work(); }) {}

ScreenshotWriter::~ScreenshotWriter() {
  {
    // Without the lock, the flag could change between the worker's check and its sleep, and the
    // wake-up would be lost.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void ScreenshotWriter::Take(ScreenCapture capture) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(capture));
  }
  wake_.notify_one();
}

void ScreenshotWriter::Work() {
  for (;;) {
    ScreenCapture capture;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping alone does not end the loop: with two captures queued, both are handled and the
      // third pass returns.
      if (queue_.empty()) return;
      capture = std::move(queue_.front());
      queue_.pop_front();
    }
    const std::string folder = PicturesFolder();
    // The folder is read afresh for each capture, so after saving 0008 the next one finds it and
    // becomes 0009.
    const std::string path =
        (std::filesystem::path(folder) / ScreenshotName(NextScreenshotNumber(NamesIn(folder))))
            .string();
    // An exception leaving the thread would terminate the process; caught here, it costs only this
    // capture.
    try {
      const ScreenPicture picture = DrawCapture(capture);
      platform::Rgb8Palette palette{};
      std::copy(picture.rgb.begin(), picture.rgb.end(), palette.begin());
      const std::vector<uint8_t> png = platform::EncodePalettedPng(
          picture.width, picture.height, picture.indices.data(), palette, {});
      WriteOutputFile(path, png.data(), png.size());
      report_("kelvaro: screenshot " + path);
    } catch (const std::exception& error) {
      report_(std::string("kelvaro: no screenshot: ") + error.what());
    }
  }
}

}  // namespace kelvaro::platform::sdl
