// Temporary folders, whole-file reads and writes, and runs of built programs, for the tests
// that meet the real file system.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_dir.h"

namespace kelvaro::testing_support {

// A test's scratch folder, and what it holds.
class TempDir : public tools::TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kelvaro-test") : tools::TempDir(prefix) {}
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline std::string ShellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ProgramOutcome {
  int status;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs a shell command line; standard error goes through a file in scratch, kept apart.
inline ProgramOutcome RunShell(const std::string& command, const TempDir& scratch) {
  const std::string errFile = scratch / ".stderr";
  FILE* pipe = popen((command + " 2>" + ShellQuote(errFile)).c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  std::string out;
  std::array<char, 4096> buffer{};
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  const int raw = pclose(pipe);
  const std::vector<uint8_t> err = ReadBytes(errFile);
  std::filesystem::remove(errFile);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out, std::string(err.begin(), err.end())};
}

}  // namespace kelvaro::testing_support
