// Where screenshots go and how they are numbered.
#include "platform/sdl/screenshot_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace kelvaro::platform::sdl;

// Candidates are tried in order, and one that is not a folder falls through to the next; an empty
// setting counts as unset.
TEST(ScreenshotName, FolderIsThePicturesFolderElsePicturesInHomeElseHere) {
  const struct {
    const char* what;
    const char* picturesDir;
    const char* home;
    std::set<std::string> folders;
    std::string expected;
  } cases[] = {
      {"the desktop's pictures folder",
       "/data/pics",
       "/home/u",
       {"/data/pics", "/home/u/Pictures"},
       "/data/pics"},
      {"its folder missing", "/data/pics", "/home/u", {"/home/u/Pictures"}, "/home/u/Pictures"},
      {"not set", nullptr, "/home/u", {"/home/u/Pictures"}, "/home/u/Pictures"},
      {"set empty", "", "/home/u", {"/home/u/Pictures"}, "/home/u/Pictures"},
      {"no Pictures in home", nullptr, "/home/u", {"/home/u"}, "."},
      {"no home", nullptr, nullptr, {"/Pictures"}, "."},
  };
  for (const auto& c : cases) {
    // Replaces the file system: a path is a folder only if the case lists it. The last case lists
    // /Pictures, which a null home treated as empty text would find, yet the answer must be the
    // current folder.
    const auto isFolder = [&](const std::string& path) { return c.folders.count(path) > 0; };
    EXPECT_EQ(ScreenshotFolder(c.picturesDir, c.home, isFolder), c.expected) << c.what;
  }
}

// The highest number decides, not the count of files: 7 and 2 give 8, not 3. Names with too few
// digits, other characters or another extension are passed over.
TEST(ScreenshotName, NumbersOnePastTheHighest) {
  const struct {
    std::vector<std::string> names;
    int next;
  } cases[] = {
      {{}, 1},
      {{"holiday.png", "kelvaro.png", "kelvaro-1.png", "kelvaro-0x12.png", "kelvaro-0003.jpg"}, 1},
      {{"kelvaro-0001.png", "kelvaro-0002.png"}, 3},
      {{"kelvaro-0007.png", "kelvaro-0002.png"}, 8},  // a gap is not filled: shots keep order
      {{"kelvaro-9999.png"}, 10000},
      {{"kelvaro-12345.png", "kelvaro-0042.png"}, 12346},
  };
  for (const auto& c : cases) {
    // An empty list has no first name to show in the message.
    EXPECT_EQ(NextScreenshotNumber(c.names), c.next) << (c.names.empty() ? "" : c.names[0]);
  }
  // Four digits is the minimum width, so 10000 keeps all five.
  EXPECT_EQ(ScreenshotName(1), "kelvaro-0001.png");
  EXPECT_EQ(ScreenshotName(10000), "kelvaro-10000.png");
}

}  // namespace
