// Plays the intro on the virtual machine and writes its frames, sound, text and video.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "options.h"

namespace kelvaro::record {

constexpr int64_t NsPerSecond = 1'000'000'000;
constexpr int TimelineFramesPerSecond = 70;
constexpr int64_t LoopFrameNs = NsPerSecond / TimelineFramesPerSecond;
constexpr uint32_t SoundSampleRate = 44100;

struct RecordResult {
  int status = 0;                  // the intro's exit status
  int framesDrawn = 0;             // loop frames
  int64_t timelineNs = 0;          // virtual time at the end of the run
  int64_t timelineFrames = 0;      // frames of the 70 fps timeline
  int64_t loopStartNs = -1;        // time of the first loop frame; -1 when there was none
  uint64_t soundFrames = 0;        // stereo sample frames written
  std::string standardOutput;      // what the intro wrote there
  std::vector<std::string> notes;  // what the user should know about the outputs
};

// The checks that need no run: output folders made, ffmpeg found. Empty when all is well,
// else the message for the user.
std::string Prepare(const Options& options);

// Runs the intro once. progress, if given, gets progress lines for runs of more than a few
// seconds. Throws std::runtime_error when an output cannot be written.
RecordResult Record(const Options& options, std::ostream* progress);

// The one-line summary for standard error.
std::string Summary(const RecordResult& result);

// The timeline frame that shows the screen at virtual time ns: the first at or after it.
int64_t TimelineFrameAt(int64_t ns);

}  // namespace kelvaro::record
