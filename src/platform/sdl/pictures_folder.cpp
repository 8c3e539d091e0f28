// The desktop's pictures folder, from its settings.
#include <cstdlib>
#include <filesystem>

#include "platform/sdl/screenshot_name.h"

namespace kelvaro::platform::sdl {

std::string PicturesFolder() {
  return ScreenshotFolder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"),
                          [](const std::string& path) {
                            // With an error_code the test returns false instead of throwing when a
                            // path cannot be examined, so such a folder counts as absent.
                            std::error_code error;
                            return std::filesystem::is_directory(path, error);
                          });
}

}  // namespace kelvaro::platform::sdl
