/*
 * Writes a stereo 16-bit WAV whose length is unknown until the end. The constructor writes a
 * header for zero frames, Append adds samples behind it, and Close goes back to write the header
 * again with the real sizes. Write errors are kept in error_ and reported only by Close.
 */
#include "wav_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kelvaro::record {

namespace {

constexpr uint16_t Channels = 2;
constexpr uint16_t BytesPerFrame = Channels * 2;

// Low byte first, as WAV needs on any host: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value));
  Put16(out, static_cast<uint16_t>(value >> 16));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

WavFile::WavFile(const std::string& path, uint32_t sampleRate)
    : file_(std::make_unique<platform::OutputFile>(path)), sampleRate_(sampleRate) {
  WriteHeader();
}

WavFile::~WavFile() = default;

void WavFile::WriteHeader() {
  const uint64_t dataBytes = frames_ * BytesPerFrame;
  // The size fields have 32 bits, so the data size is capped to keep 36 + data from wrapping. At
  // 44100 Hz, 176,400 bytes a second, that is reached after about 6.8 hours.
  const uint32_t data = dataBytes > 0xFFFFFFFFu - 36 ? 0xFFFFFFFFu - 36 : uint32_t(dataBytes);
  std::vector<uint8_t> header;
  PutTag(header, "RIFF");
  Put32(header, 36 + data);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  Put32(header, 16);
  Put16(header, 1);  // PCM
  Put16(header, Channels);
  Put32(header, sampleRate_);
  Put32(header, sampleRate_ * BytesPerFrame);
  Put16(header, BytesPerFrame);
  Put16(header, 16);
  PutTag(header, "data");
  Put32(header, data);
  if (std::fwrite(header.data(), 1, header.size(), file_->Stream()) != header.size() && !error_)
    error_ = errno;
}

void WavFile::Append(const int16_t* interleavedStereo, size_t frames) {
  std::vector<uint8_t> bytes;
  bytes.reserve(frames * BytesPerFrame);
  for (size_t i = 0; i < frames * Channels; ++i)
    Put16(bytes, static_cast<uint16_t>(interleavedStereo[i]));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_->Stream()) != bytes.size() && !error_)
    error_ = errno;
  frames_ += frames;
}

void WavFile::Close() {
  if (!file_) return;
  if (!error_ && std::fseek(file_->Stream(), 0, SEEK_SET) != 0) error_ = errno;
  if (!error_) WriteHeader();
  // Emptying file_ first makes a second Close do nothing, even if this one throws.
  const std::unique_ptr<platform::OutputFile> file = std::move(file_);
  if (error_) file->Fail(error_);
  file->Commit();
}

}  // namespace kelvaro::record
