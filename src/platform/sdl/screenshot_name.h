// Where a screenshot goes and what it is called: kelvaro-NNNN.png, the next number, in the
// pictures folder of the desktop, else ~/Pictures, else the current folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kelvaro::platform::sdl {

// picturesDir and home are the values of $XDG_PICTURES_DIR and $HOME (null when unset);
// isFolder says whether a path is an existing folder.
std::string ScreenshotFolder(const char* picturesDir, const char* home,
                             const std::function<bool(const std::string&)>& isFolder);

// Where this system's user keeps pictures: ScreenshotFolder of the desktop's settings, or the
// user's Pictures folder on Windows. Defined by the window's system part (kelvaro_sdl_system).
std::string PicturesFolder();

// The number one past the highest kelvaro-NNNN.png among the names, from 1; names of other
// forms are passed over.
int NextScreenshotNumber(const std::vector<std::string>& names);
// kelvaro-0001.png; numbers past 9999 take more digits.
std::string ScreenshotName(int number);

}  // namespace kelvaro::platform::sdl
