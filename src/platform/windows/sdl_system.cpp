// What the SDL window needs of Windows: the user's Pictures folder for the screenshots; and no
// X display to watch or to lay a fullscreen window over.
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sdl/screenshot_name.h"
#include "platform/sdl/x_connection.h"

namespace kelvaro::platform::sdl {

void WatchXConnection() {}

bool OnUnmanagedX(SDL_Window* /*window*/) {
  return false;
}

namespace {

// A wide path in the narrow code page that the C library's file calls take.
std::string NarrowPath(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(length) - 1);
  return narrow;
}

}  // namespace

std::string PicturesFolder() {
  std::string pictures;
  wchar_t* known = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &known) == S_OK) {
    pictures = NarrowPath(known);
  }
  CoTaskMemFree(known);
  return ScreenshotFolder(pictures.c_str(), std::getenv("USERPROFILE"),
                          [](const std::string& path) {
                            std::error_code error;
                            return std::filesystem::is_directory(path, error);
                          });
}

}  // namespace kelvaro::platform::sdl
