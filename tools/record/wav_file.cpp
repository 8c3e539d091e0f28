#include "wav_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kelvaro::record {

namespace {

constexpr uint16_t Channels = 2;
constexpr uint16_t BytesPerFrame = Channels * 2;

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

std::runtime_error FileError(const std::string& path) {
  return std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

WavFile::WavFile(const std::string& path, uint32_t sampleRate)
    : path_(path), sampleRate_(sampleRate) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw FileError(path);
  WriteHeader();
}

WavFile::~WavFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void WavFile::WriteHeader() {
  const uint64_t dataBytes = frames_ * BytesPerFrame;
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
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) failed_ = true;
}

void WavFile::Append(const int16_t* interleavedStereo, size_t frames) {
  std::vector<uint8_t> bytes;
  bytes.reserve(frames * BytesPerFrame);
  for (size_t i = 0; i < frames * Channels; ++i)
    Put16(bytes, static_cast<uint16_t>(interleavedStereo[i]));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  frames_ += frames;
}

void WavFile::Close() {
  if (file_ == nullptr) return;
  if (std::fseek(file_, 0, SEEK_SET) != 0) failed_ = true;
  if (!failed_) WriteHeader();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed_ || !closed) throw FileError(path_);
}

}  // namespace kelvaro::record
