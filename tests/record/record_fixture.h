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
#include "support/scratch.h"

namespace kelvaro::record_testing {

namespace fs = std::filesystem;

using testing_support::ReadBytes;

// A temporary folder holding a data file, made the current directory for one recorder run.
class ScratchDir : public testing_support::TempDir {
 public:
  explicit ScratchDir(bool withDataFile = true) : TempDir("kelvaro-record-test") {
    if (withDataFile) {
      dataFile_ = testing_support::MakeDataFile();
      // A palette in the display's 6-bit scale, as real data files hold it.
      for (size_t i = 0; i < PaletteBytes; ++i) dataFile_[PaletteOffset + i] &= 0x3F;
      testing_support::WriteBytes(*this / "kelvaro.exe", dataFile_);
    }
  }
  const fs::path& Path() const { return path(); }
  const std::vector<uint8_t>& DataFile() const { return dataFile_; }

 private:
  std::vector<uint8_t> dataFile_;
};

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

}  // namespace kelvaro::record_testing
