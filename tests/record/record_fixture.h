// A scratch folder holding a data file, made the current directory for one recorder run.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "options.h"
#include "recorder.h"
#include "state.h"
#include "support/intro_fixture.h"

namespace record_testing {

namespace fs = std::filesystem;

class ScratchDir {
 public:
  explicit ScratchDir(bool withDataFile = true) {
    std::string pattern = (fs::temp_directory_path() / "kelvaro-record-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    if (withDataFile) {
      dataFile_ = testing_support::MakeDataFile();
      // A palette in the display's 6-bit scale, as real data files hold it.
      for (size_t i = 0; i < PaletteBytes; ++i) dataFile_[AssetOffset + LogoBytes + i] &= 0x3F;
      std::ofstream(path_ / "kelvaro.exe", std::ios::binary)
          .write(reinterpret_cast<const char*>(dataFile_.data()),
                 static_cast<std::streamsize>(dataFile_.size()));
    }
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::vector<uint8_t>& DataFile() const { return dataFile_; }

 private:
  fs::path path_;
  std::vector<uint8_t> dataFile_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses args and records in dir, as the program does; options must be valid.
inline record::RecordResult RecordIn(const ScratchDir& dir, const std::vector<std::string>& args) {
  const record::ParsedOptions parsed = record::ParseOptions(args);
  EXPECT_TRUE(parsed.options) << parsed.error;
  if (!parsed.options) return {};
  struct InDir {
    explicit InDir(const fs::path& dir) : before(fs::current_path()) { fs::current_path(dir); }
    ~InDir() { fs::current_path(before); }
    fs::path before;
  } inDir(dir.Path());
  const std::string problem = record::Prepare(*parsed.options);
  EXPECT_EQ(problem, "");
  if (!problem.empty()) return {};
  return record::Record(*parsed.options, nullptr);
}

}  // namespace record_testing
