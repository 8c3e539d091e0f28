// Reading PNG files of any colour type, with libpng.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro::pack {

// A failure to report to the user: the message already names the file and the problem.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// A decoded picture. Every picture has rgba (8 bits per component, row by row); a picture
// stored with a palette also keeps its indices and its palette (alpha from tRNS, else 255).
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgba> rgba;
  bool indexed = false;
  std::vector<uint8_t> indices;  // row by row, when indexed
  std::vector<Rgba> palette;     // the PLTE entries, when indexed
};

// The size a picture must have, and what it is called in the message when it has another.
struct RequiredSize {
  uint32_t width;
  uint32_t height;
  const char* role;  // "the logo"
};

// Reads any PNG; throws PackError "PATH: problem" for a missing, unreadable, foreign, truncated
// or damaged file, and for one of another size than `required` (checked before decoding).
Picture ReadPng(const std::string& path, const RequiredSize* required = nullptr);

}  // namespace kelvaro::pack
