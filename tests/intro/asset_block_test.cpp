/*
 * Loads the intro's pictures and palette from kelvaro.exe and checks that a failure at any tested
 * step ends the run with a DOS error number as status and a report naming the place. Most cases
 * use the virtual machine's own files, where faults can be injected into the open, seek, read and
 * close; the fixture at the end goes through the host's file system instead. A successful load
 * fills the global logo and palette, while the background goes to a vector passed in by the test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "intro/asset_block.h"
#include "intro/failure_report.h"
#include "platform/posix/posix_files.h"
#include "support/intro_fixture.h"
#include "support/scratch.h"

namespace kelvaro {

namespace {

using testing_support::MakeDataFile;
using testing_support::RunIntroOn;

TEST(AssetBlock, LoadsEachPartFromItsOffset) {
  // The second size has 1000 bytes after the block, which must neither fail the load nor change
  // what is read.
  for (size_t size : {DataFileBytes, DataFileBytes + 1000}) {
    SCOPED_TRACE(size);
    platform::VirtualMachine vm;
    const auto file = MakeDataFile(size);
    vm.files["kelvaro.exe"].bytes = file;
    std::vector<uint8_t> picture;
    EXPECT_EQ(testing_support::LoadAssetBlockOn(vm, picture), 0);
    // The offsets added to this iterator count from the start of the file, not from the start of
    // the block.
    const auto block = file.begin();
    EXPECT_TRUE(std::equal(logoImage.begin(), logoImage.end(), block + LogoOffset));
    // Components above 63 are loaded as they are.
    EXPECT_TRUE(std::equal(targetPalette.begin(), targetPalette.end(), block + PaletteOffset));
    // Makes sure the generated palette really has a component above 63; otherwise the comparison
    // before it would prove nothing about such values.
    EXPECT_TRUE(
        std::any_of(targetPalette.begin(), targetPalette.end(), [](uint8_t c) { return c > 63; }));
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), block + BackgroundOffset));
  }
}

struct FailureCase {
  const char* what;
  size_t fileSize;  // 0: no file at all
  // Faults are DOS error numbers, with 0 for none. readFaultAt is the index of the read that
  // fails, counted from 0 in the order logo, palette, picture; -1 means no read does.
  int openFault, seekFault, readFaultAt, readFault, closeFault;
  const char* report;
  int status;
};

TEST(AssetBlock, EveryFailedStepEndsWithItsReportAndStatus) {
  // The address in a report tells which step failed: 0015 open, 0034 seek, 0058 logo, 007C
  // palette, 00A0 picture, 00B1 close. With AssetOffset + LogoBytes + 10 bytes the logo is read
  // whole and the palette gets only 10 bytes, hence 100 at 007C. Seeking past the end succeeds, so
  // a file of 1000 bytes fails at the logo read.
  const FailureCase cases[] = {
      {"missing file", 0, 0, 0, -1, 0, 0, "Runtime error 002 at 0001:0015.\r\n", 2},
      {"no handle left", DataFileBytes, 4, 0, -1, 0, 0, "Runtime error 004 at 0001:0015.\r\n", 4},
      {"access denied", DataFileBytes, 5, 0, -1, 0, 0, "Runtime error 005 at 0001:0015.\r\n", 5},
      {"no block at all: the logo read comes up short", AssetOffset, 0, 0, -1, 0, 0,
       "Runtime error 100 at 0001:0058.\r\n", 100},
      {"a file shorter than the offset still seeks", 1000, 0, 0, -1, 0, 0,
       "Runtime error 100 at 0001:0058.\r\n", 100},
      {"one byte short: the picture read", DataFileBytes - 1, 0, 0, -1, 0, 0,
       "Runtime error 100 at 0001:00A0.\r\n", 100},
      {"the palette read comes up short", AssetOffset + LogoBytes + 10, 0, 0, -1, 0, 0,
       "Runtime error 100 at 0001:007C.\r\n", 100},
      {"drive not ready on the seek", DataFileBytes, 0, 152, -1, 0, 0,
       "Runtime error 152 at 0001:0034.\r\n", 152},
      {"read fault on the palette", DataFileBytes, 0, 0, 1, 161, 0,
       "Runtime error 161 at 0001:007C.\r\n", 161},
      {"general failure on the close", DataFileBytes, 0, 0, -1, 0, 162,
       "Runtime error 162 at 0001:00B1.\r\n", 162},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::VirtualMachine vm;
    // Size 0 leaves the name out of the machine's files altogether, so the open fails; an empty
    // file would open and fail later.
    if (c.fileSize > 0) vm.files["kelvaro.exe"].bytes = MakeDataFile(c.fileSize);
    vm.TypeKeys({27});  // should the failure go unreported, the run still ends, and fails
    vm.openFault = c.openFault;
    vm.seekFault = c.seekFault;
    vm.readFaultAt = c.readFaultAt;
    vm.readFault = c.readFault;
    vm.closeFault = c.closeFault;
    EXPECT_EQ(RunIntroOn(vm), c.status);
    EXPECT_EQ(vm.standardOutput, c.report);
    // Loading comes before the graphics mode and the music, so a failed load must leave no trace
    // of either in the log.
    EXPECT_EQ(std::count(vm.log.begin(), vm.log.end(), "mode 13h"), 0);
    EXPECT_EQ(std::count_if(vm.log.begin(), vm.log.end(),
                            [](const std::string& l) { return l.rfind("music", 0) == 0; }),
              0);
  }
}

TEST(FailureReport, EverySiteHasItsOwnLocation) {
  const CodeLocation sites[] = {
      FailureSite::AllocateWorkFrame, FailureSite::AllocateBackgroundFrame,
      FailureSite::OpenAssetFile,     FailureSite::SeekAssetBlock,
      FailureSite::ReadLogo,          FailureSite::ReadPalette,
      FailureSite::ReadBackground,    FailureSite::CloseAssetFile};
  std::vector<std::string> texts;
  // The same error number is used throughout, so two texts can differ only in their location.
  for (const auto& site : sites) texts.push_back(FormatFailureReport(2, site));
  // std::unique drops only neighbouring duplicates, so the texts are sorted first.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
  EXPECT_EQ(FormatFailureReport(203, {0xBEEF, 0x00A0}), "Runtime error 203 at BEEF:00A0.\r\n");
}

TEST(DosErrors, LinuxErrorsMapOntoTheDosNumbers) {
  // Several Linux errors share one DOS number. EROFS and ETXTBSY, which an open for writing can
  // meet, count as access denied, 5.
  const std::pair<int, int> table[] = {
      {0, 0},      {ENOENT, 2},  {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {ELOOP, 3},       {EMFILE, 4},
      {ENFILE, 4}, {EACCES, 5},  {EPERM, 5},    {EROFS, 5},        {EISDIR, 5},      {ETXTBSY, 5},
      {EIO, 161},  {ENXIO, 152}, {ENODEV, 152}, {ENOMEDIUM, 152},  {EOVERFLOW, 162}, {ENOSPC, 162}};
  for (const auto& [error, dos] : table) {
    EXPECT_EQ(platform::DosErrorFromErrno(error), dos) << "errno " << error;
  }
}

// The host file system: what a user's directory can hold under that name.
class HostAssetFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program opens its file by a bare name, so the test moves the whole process into the
    // scratch directory. TearDown moves it back before dir_ is destroyed.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }
  static void WriteFile(size_t size) {
    testing_support::WriteBytes("kelvaro.exe", MakeDataFile(size));
  }
  static std::pair<int, std::string> Load() {
    platform::VirtualMachine vm;
    vm.useHostFiles = true;
    std::vector<uint8_t> picture;
    const int status = testing_support::LoadAssetBlockOn(vm, picture);
    return {status, vm.standardOutput};
  }
  testing_support::TempDir dir_{"kelvaro-assets"};
  std::filesystem::path previous_;
};

TEST_F(HostAssetFile, LoadsWhenWholeAndRefusesWhatCannotBeOpenedForWriting) {
  struct Case {
    const char* what;
    std::function<void()> make;
    int status;
  };
  const Case cases[] = {
      {"a whole file", [] { WriteFile(DataFileBytes); }, 0},
      {"one byte short", [] { WriteFile(DataFileBytes - 1); }, 100},
      {"read-only, although only read",
       [] {
         WriteFile(DataFileBytes);
         chmod("kelvaro.exe", 0444);
       },
       5},
      {"a directory", [] { mkdir("kelvaro.exe", 0755); }, 5},
      {"a FIFO is refused, never read", [] { mkfifo("kelvaro.exe", 0644); }, 5},
      {"no file", [] {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the previous row made, a directory included. The last row depends on this,
    // as its make does nothing.
    std::filesystem::remove_all("kelvaro.exe");
    c.make();
    const auto [status, report] = Load();
    EXPECT_EQ(status, c.status);
    if (c.status != 0) {
      // "Runtime error " is 14 characters and the number 3, so 17 are compared: 5 is padded to
      // "005", 100 stays as it is. The padding suits the one-digit and three-digit statuses of
      // this table.
      EXPECT_EQ(report.substr(0, 17), "Runtime error " + std::string(c.status < 10 ? "00" : "") +
                                          std::to_string(c.status));
    }
  }
}

}  // namespace

}  // namespace kelvaro
