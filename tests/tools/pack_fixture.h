// Temporary directories, files and PNG pictures for the tests of the packer and the artwork.
#pragma once

#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pack.h"

namespace pack_testing {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/kelvaro-pack-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.insert(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  return kelvaro_pack::ReadWholeFile(path);
}

// A PNG in one of libpng's simplified formats (PNG_FORMAT_GRAY, _GA, _RGB, _RGBA, _LINEAR_*).
inline std::vector<uint8_t> SimplePng(uint32_t width, uint32_t height, uint32_t format,
                                      const void* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr))
    throw std::runtime_error(image.message);
  out.resize(size);
  return out;
}

inline std::vector<uint8_t> RgbaPng(uint32_t width, uint32_t height,
                                    const std::vector<kelvaro_pack::Rgba>& pixels) {
  return SimplePng(width, height, PNG_FORMAT_RGBA, pixels.data());
}

struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome Pack(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = kelvaro_pack::RunPackCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// Runs a built program; standard error is kept apart from standard output.
inline Outcome RunBinary(const std::string& binary, const std::vector<std::string>& args,
                         const TempDir& scratch) {
  std::string command = "'" + binary + "'";
  for (const auto& arg : args) command += " '" + arg + "'";
  const std::string errFile = scratch / "stderr.txt";
  command += " 2>'" + errFile + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 256> buffer{};
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  const int raw = pclose(pipe);
  const auto err = ReadBytes(errFile);
  std::filesystem::remove(errFile);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out, std::string(err.begin(), err.end())};
}

}  // namespace pack_testing
