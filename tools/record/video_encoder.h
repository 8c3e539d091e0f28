// The video: frames piped to the ffmpeg program, then the runs that finish the file.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/output/interruption.h"
#include "video_format.h"

namespace kelvaro::record {

// The ffmpeg program on PATH, or empty when there is none.
std::string FindProgram(const std::string& name);

class VideoEncoder {
 public:
  // Frames waiting for ffmpeg: enough that neither side waits for the other's every frame.
  static constexpr size_t QueuedFrames = 8;

  // Starts ffmpeg's picture pass for the format, fed framesPerSecond, into picturePath; throws
  // std::runtime_error.
  VideoEncoder(const std::string& ffmpeg, const VideoFormat& format, int framesPerSecond,
               const std::string& picturePath);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Queues a copy of the frame, the format's width * height * 3 bytes, which a thread of its
  // own sends, so that the intro's next frames are made while ffmpeg reads this one; waits only
  // while QueuedFrames are queued. Throws when ffmpeg stopped taking frames.
  void WriteFrame(const uint8_t* rgb);
  void Finish();  // throws when ffmpeg failed
  int64_t Frames() const { return frames_; }

 private:
  void Send();  // the sending thread
  void StopSending();

  std::string ffmpeg_;
  size_t frameBytes_;
  pid_t child_ = -1;
  std::unique_ptr<platform::StoppedOnInterruption> stopped_;
  int pipe_ = -1;
  int64_t frames_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<uint8_t>> queued_;  // to send, oldest first
  std::vector<std::vector<uint8_t>> spare_;  // sent, to be filled again
  bool closing_ = false;                     // no more frames come
  bool failed_ = false;                      // a send failed: ffmpeg is gone
  std::thread sender_;
};

// Runs ffmpeg with args (after the program name) to its end; throws naming `target` when it
// fails.
void RunFfmpeg(const std::string& ffmpeg, const std::vector<std::string>& args,
               const std::string& target);

}  // namespace kelvaro::record
