// The video: frames piped to the ffmpeg program, then muxed with the finished sound track.
#pragma once

#include <sys/types.h>
#include <cstdint>
#include <string>
#include <vector>

#include "state.h"

namespace kelvaro::record {

// The ffmpeg program on PATH, or empty when there is none.
std::string FindProgram(const std::string& name);

class VideoEncoder {
 public:
  static constexpr int Width = ScreenWidth, Height = ScreenHeight, FramesPerSecond = 70;

  // Starts ffmpeg encoding the picture to videoOnlyPath; throws std::runtime_error.
  VideoEncoder(const std::string& ffmpeg, const std::string& videoOnlyPath);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  void WriteFrame(const uint8_t* rgb);  // Width * Height * 3 bytes
  void Finish();                        // throws when ffmpeg failed
  int64_t Frames() const { return frames_; }

 private:
  std::string ffmpeg_;
  pid_t child_ = -1;
  int pipe_ = -1;
  int64_t frames_ = 0;
};

// Runs ffmpeg to join the picture with the sound (AAC) into outputPath; throws on failure.
void MuxVideo(const std::string& ffmpeg, const std::string& videoOnlyPath,
              const std::string& wavPath, const std::string& outputPath);

}  // namespace kelvaro::record
