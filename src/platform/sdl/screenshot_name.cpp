/*
 * Picks a folder for screenshots and numbers them by scanning the names already there, so the next
 * number follows from the names passed in, not from a stored counter.
 */
#include "platform/sdl/screenshot_name.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kelvaro::platform::sdl {

namespace {

constexpr std::string_view Prefix = "kelvaro-", Suffix = ".png";

// The number of a name of the form kelvaro-NNNN.png (four digits or more), else 0.
int NumberOf(const std::string& name) {
  // The length test comes first so that the subtraction below cannot wrap around.
  if (name.size() < Prefix.size() + 4 + Suffix.size() || !name.starts_with(Prefix) ||
      !name.ends_with(Suffix)) {
    return 0;
  }
  const std::string digits =
      name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
  // Nine digits at most keep std::stoi, and the later + 1, within a 32-bit int.
  if (digits.size() > 9 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return 0;
  }
  return std::stoi(digits);
}

}  // namespace

std::string ScreenshotFolder(const char* picturesDir, const char* home,
                             const std::function<bool(const std::string&)>& isFolder) {
  if (picturesDir != nullptr && *picturesDir != '\0' && isFolder(picturesDir)) return picturesDir;
  if (home != nullptr && *home != '\0') {
    const std::string pictures = std::string(home) + "/Pictures";
    if (isFolder(pictures)) return pictures;
  }
  return ".";
}

// Gaps are not refilled: 0001 and 0007 give 8.
int NextScreenshotNumber(const std::vector<std::string>& names) {
  int highest = 0;
  for (const std::string& name : names) highest = std::max(highest, NumberOf(name));
  return highest + 1;
}

std::string ScreenshotName(int number) {
  // Even an eleven-character int needs only 24 bytes with the terminator.
  char name[32];
  std::snprintf(name, sizeof name, "kelvaro-%04d.png", number);
  return name;
}

}  // namespace kelvaro::platform::sdl
