/*
 * Turns a drop file into connection settings, or into an error text worded to follow the file's
 * name. ReadDropFile bounds the size and loads the bytes; ParseDropFile splits them into lines and
 * checks the four it uses, in file order, stopping at the first bad one. The lines are views into
 * the text, which has to outlive them.
 */
#include "platform/door/drop_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace kelvaro::platform::door {

namespace {

constexpr size_t EmulationLine = 10;
// A drop file is a few hundred bytes; anything much larger is not one.
constexpr std::streamsize MostBytes = 64 * 1024;

// Empty lines inside the text are kept, since fields are found by line number, but a final line
// end adds none: "0", an empty line and "5" give three entries with or without a line end after
// the 5.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool Number(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The number must fill the trimmed text: "38400" passes, while "384x" stops at the x and fails.
  // value may have been written even when the result is false.
  return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

DropFileResult Failure(std::string error) {
  return {{}, std::move(error)};
}

}  // namespace

DropFileResult ParseDropFile(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.size() < EmulationLine) {
    return Failure("has " + std::to_string(lines.size()) + " lines, not the " +
                   std::to_string(EmulationLine) + " or more of a DOOR32.SYS");
  }
  const auto line = [&lines](size_t number) { return std::string(lines[number - 1]); };
  int64_t comm = 0, handle = 0, baud = 0, emulation = 0;
  if (!Number(lines[0], 0, 2, comm)) {
    return Failure("line 1, the comm type, is '" + line(1) + "', not 0, 1 or 2");
  }
  if (!Number(lines[1], 0, INT32_MAX, handle)) {
    return Failure("line 2, the comm handle, is '" + line(2) + "', not a number");
  }
  if (!Number(lines[2], 0, UINT32_MAX, baud)) {
    return Failure("line 3, the baud rate, is '" + line(3) + "', not a number");
  }
  if (!Number(lines[EmulationLine - 1], 0, 4, emulation)) {
    return Failure("line 10, the emulation, is '" + line(EmulationLine) +
                   "', not a number from 0 to 4");
  }
  // Tested after all four fields, so a serial file with a bad emulation is told of the emulation.
  if (comm == static_cast<int64_t>(CommType::Serial)) {
    return Failure("line 1 asks for a serial port (1), which this door does not drive");
  }
  DropFile file;
  file.comm = static_cast<CommType>(comm);
  file.handle = static_cast<int>(handle);
  file.baud = static_cast<uint32_t>(baud);
  file.emulation = static_cast<Emulation>(emulation);
  return {file, ""};
}

DropFileResult ReadDropFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure("cannot be read: " + std::string(std::strerror(errno)));
  std::string text(static_cast<size_t>(MostBytes) + 1, '\0');
  // One byte over the limit is asked for, to tell 65536 bytes, which pass, from more. A shorter
  // file sets the stream's end and fail bits but not its bad bit, so it goes on to be parsed.
  in.read(text.data(), MostBytes + 1);
  if (in.bad()) return Failure("cannot be read: " + std::string(std::strerror(errno)));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > static_cast<size_t>(MostBytes)) return Failure("is too large for a drop file");
  return ParseDropFile(text);
}

}  // namespace kelvaro::platform::door
