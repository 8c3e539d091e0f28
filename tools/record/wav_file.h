// A 16-bit PCM stereo WAV file written as the samples come; the sizes are filled in at Close,
// and only then does the file appear under its name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/output/output_file.h"

namespace kelvaro::record {

class WavFile {
 public:
  WavFile(const std::string& path, uint32_t sampleRate);  // throws std::runtime_error
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  void Append(const int16_t* interleavedStereo, size_t frames);
  // Throws std::runtime_error when the file could not be completed; nothing is left then.
  void Close();
  uint64_t Frames() const { return frames_; }

 private:
  void WriteHeader();
  std::unique_ptr<platform::OutputFile> file_;
  uint32_t sampleRate_;
  uint64_t frames_ = 0;
  int error_ = 0;  // errno of the first write that failed
};

}  // namespace kelvaro::record
