// The video: frames piped to the ffmpeg program, then the runs that finish the file.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/output/interruption.h"
#include "video_format.h"

namespace kelvaro::record {

// The ffmpeg program on PATH, or empty when there is none.
std::string FindProgram(const std::string& name);

class VideoEncoder {
 public:
  // Starts ffmpeg's picture pass for the format into picturePath; throws std::runtime_error.
  VideoEncoder(const std::string& ffmpeg, const VideoFormat& format,
               const std::string& picturePath);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  void WriteFrame(const uint8_t* rgb);  // the format's width * height * 3 bytes
  void Finish();                        // throws when ffmpeg failed
  int64_t Frames() const { return frames_; }

 private:
  std::string ffmpeg_;
  size_t frameBytes_;
  pid_t child_ = -1;
  std::unique_ptr<platform::StoppedOnInterruption> stopped_;
  int pipe_ = -1;
  int64_t frames_ = 0;
};

// Runs ffmpeg with args (after the program name) to its end; throws naming `target` when it
// fails.
void RunFfmpeg(const std::string& ffmpeg, const std::vector<std::string>& args,
               const std::string& target);

}  // namespace kelvaro::record
