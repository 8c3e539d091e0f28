#include "platform/sdl/screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>

#include "platform/png/paletted_png.h"
#include "platform/sdl/screenshot_name.h"
#include "platform/sdl/sdl_frame.h"
#include "platform/vga_text/font_file.h"

namespace kelvaro::platform::sdl {

namespace {

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

ScreenCapture CaptureScreen(const pc::Vga& vga, const pc::TextScreen& text) {
  ScreenCapture capture;
  capture.graphics = vga.Mode() == pc::VideoMode::Graphics320x200x256;
  if (!capture.graphics) {
    capture.text = text;
    return capture;
  }
  const uint8_t* screen = vga.ScreenMemory();
  capture.screen.assign(screen, screen + pc::Vga::ScreenBytes);
  // The colour each index shows, as the window draws it.
  const auto colours = DisplayColours(vga.Dac());
  capture.rgb.resize(768);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) capture.rgb[i * 3 + c] = (colours[i] >> (16 - 8 * c)) & 0xFF;
  }
  return capture;
}

ScreenPicture DrawCapture(const ScreenCapture& capture) {
  ScreenPicture picture;
  if (capture.graphics) {
    picture.width = pc::Vga::ScreenWidth;
    picture.height = pc::Vga::ScreenHeight;
    picture.indices = capture.screen;
    picture.rgb = capture.rgb;
    return picture;
  }
  picture.width = TextRasterWidth;
  picture.height = TextRasterHeight;
  picture.indices.resize(picture.width * picture.height);
  DrawTextScreen(SystemCharacterSet(), capture.text, picture.indices.data());
  picture.rgb.assign(768, 0);
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) picture.rgb[i * 3 + c] = TextModeColours[i][c];
  }
  return picture;
}

ScreenshotWriter::ScreenshotWriter(std::function<void(const std::string&)> report)
    : report_(std::move(report)), worker_([this] { Work(); }) {}

ScreenshotWriter::~ScreenshotWriter() {
  {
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
      if (queue_.empty()) return;
      capture = std::move(queue_.front());
      queue_.pop_front();
    }
    const std::string folder =
        ScreenshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"), IsFolder);
    const std::string path =
        (std::filesystem::path(folder) / ScreenshotName(NextScreenshotNumber(NamesIn(folder))))
            .string();
    try {
      const ScreenPicture picture = DrawCapture(capture);
      platform::Rgb8Palette palette{};
      std::copy(picture.rgb.begin(), picture.rgb.end(), palette.begin());
      platform::WritePalettedPng(path, picture.width, picture.height, picture.indices.data(),
                                 palette, {});
      report_("kelvaro: screenshot " + path);
    } catch (const std::exception& error) {
      report_(std::string("kelvaro: no screenshot: ") + error.what());
    }
  }
}

}  // namespace kelvaro::platform::sdl
