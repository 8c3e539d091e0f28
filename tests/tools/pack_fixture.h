// Temporary directories, files and PNG pictures for the tests of the packer and the artwork;
// a test file takes them all with `using namespace pack_testing`.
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
#include "support/scratch.h"

namespace kelvaro::pack_testing {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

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
                                    const std::vector<pack::Rgba>& pixels) {
  return SimplePng(width, height, PNG_FORMAT_RGBA, pixels.data());
}

using Outcome = testing_support::ProgramOutcome;

inline Outcome Pack(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = pack::RunPackCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// A folder holding the packer's two inputs, a black logo and a black picture, and the name of
// the data file to write.
struct BlankInputs {
  TempDir dir;
  std::string logo = dir / "logo.png", picture = dir / "bg.png", out = dir / "kelvaro.exe";
  BlankInputs() {
    WriteBytes(logo, RgbaPng(LogoSize, LogoSize, std::vector<pack::Rgba>(LogoSize * LogoSize)));
    WriteBytes(picture, RgbaPng(ScreenWidth, ScreenHeight,
                                std::vector<pack::Rgba>(ScreenWidth * ScreenHeight)));
  }
};

// Runs a built program; standard error is kept apart from standard output.
inline Outcome RunBinary(const std::string& binary, const std::vector<std::string>& args,
                         const TempDir& scratch) {
  std::string command = testing_support::ShellQuote(binary);
  for (const auto& arg : args) command += " " + testing_support::ShellQuote(arg);
  return testing_support::RunShell(command, scratch);
}

}  // namespace kelvaro::pack_testing
