// A 16-bit PCM stereo WAV file written as the samples come; the sizes are filled in at Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kelvaro::record {

class WavFile {
 public:
  WavFile(const std::string& path, uint32_t sampleRate);  // throws std::runtime_error
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  void Append(const int16_t* interleavedStereo, size_t frames);
  void Close();  // throws std::runtime_error when the file could not be completed
  uint64_t Frames() const { return frames_; }

 private:
  void WriteHeader();
  std::string path_;
  std::FILE* file_ = nullptr;
  uint32_t sampleRate_;
  uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace kelvaro::record
