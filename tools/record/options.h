// The recorder's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvaro::record {

// A frame number that stands for "before the loop".
constexpr int BeforeLoop = -1;
constexpr int DefaultEscapeFrame = 699;  // ten seconds of animation at 70 frames a second
// A video that stops on the credits' last letter looks cut: it keeps the final screen this long.
constexpr uint32_t DefaultVideoHoldMs = 2000;
constexpr uint32_t MaxHoldMs = 3'600'000;
constexpr int MaxVideoFramesPerSecond = 70;  // the timeline's own: frames are dropped, never made

struct KeyArrival {
  int frame;  // BeforeLoop or a loop frame index
  std::vector<uint8_t> bytes;
  bool operator==(const KeyArrival&) const = default;
};

struct Options {
  int escapeAt = DefaultEscapeFrame;
  std::vector<KeyArrival> keys;  // in command-line order
  std::string framesDir;
  std::optional<std::set<int>> only;
  std::string pngDir;
  std::string wavFile;
  std::string videoFile;
  std::string textFile;
  bool crt = false;  // the video's graphics mode with the window's scanlines of kelvaro --crt
  std::optional<int> videoFramesPerSecond;  // --fps; else the format's own
  std::optional<uint32_t> holdMs;           // --hold; else DefaultVideoHoldMs with a video
  bool help = false;
  bool version = false;
  bool operator==(const Options&) const = default;
};

// How long the final screen stays after the intro ends: --hold, else 2 s for a video, else 0.
uint32_t HoldMs(const Options& options);

struct ParsedOptions {
  std::optional<Options> options;  // empty when error says what is wrong
  std::string error;
};

// args excludes the program name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace kelvaro::record
