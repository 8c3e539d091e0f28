// Where the host finds the data file: the named file alone, else the current directory's as
// ever, else the installed copy opened for reading; other names are left alone.
#include "platform/posix/data_file_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "intro/data_file.h"
#include "support/scratch.h"

namespace kelvaro::platform {
namespace {

using testing_support::TempDir;
using testing_support::WriteBytes;

// The two names are separate constants; if they drifted apart, the lookup would no longer apply to
// the file that the intro opens.
TEST(DataFileLookup, TheHostLooksForTheNameTheIntroOpens) {
  EXPECT_STREQ(DataFileName, AssetFileName);
}

TEST(DataFileLookup, TheInstalledCopyIsFoundFromTheProgramsFolder) {
  // Taken from the folder that holds the program, with .. folded away: /usr/bin and
  // ../share/kelvaro/kelvaro.exe give /usr/share/kelvaro/kelvaro.exe. A .. in the program's own
  // path is folded as well, and an empty program path gives an empty result instead of a path
  // relative to the current directory.
  const std::string relative = "../share/kelvaro/kelvaro.exe";
  EXPECT_EQ(InstalledDataFile("/usr/bin/kelvaro", relative), "/usr/share/kelvaro/kelvaro.exe");
  EXPECT_EQ(InstalledDataFile("/opt/k/bin/kelvaro-record", relative),
            "/opt/k/share/kelvaro/kelvaro.exe");
  EXPECT_EQ(InstalledDataFile("/home/me/.local/bin/../bin/kelvaro", relative),
            "/home/me/.local/share/kelvaro/kelvaro.exe");
  EXPECT_EQ(InstalledDataFile("", relative), "") << "the program's location unknown";
}

// Runs in its own current directory, put back afterwards.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }
  // A copy would put the directory back a second time, perhaps in the middle of another case.
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// The first byte of the file opened, or -1 when the open failed with *error.
int FirstByte(Files& files, const char* name, int* error) {
  int handle = -1;
  *error = files.Open(name, &handle);
  // A failed open leaves no handle to read or close. A result of -1 with the error None is
  // different: the file opened but gave no byte.
  if (*error != DosError::None) return -1;
  uint8_t byte = 0;
  uint32_t got = 0;
  EXPECT_EQ(files.Read(handle, &byte, 1, &got), DosError::None);
  EXPECT_EQ(files.Close(handle), DosError::None);
  return got == 1 ? byte : -1;
}

TEST(DataFileLookup, EachPlaceInItsTurn) {
  const TempDir dir;
  std::filesystem::create_directories(dir.path() / "cwd-own");
  std::filesystem::create_directories(dir.path() / "cwd-empty");
  std::filesystem::create_directories(dir.path() / "cwd-readonly");
  std::filesystem::create_directories(dir.path() / "share" / "a-directory.exe");
  WriteBytes(dir / "cwd-own/kelvaro.exe", {'C'});
  WriteBytes(dir / "cwd-readonly/kelvaro.exe", {'R'});
  // Opening this read-only file fails with AccessDenied, while the installed and the named file
  // open with the same mode: only the current directory's file is opened for more than reading.
  chmod((dir / "cwd-readonly/kelvaro.exe").c_str(), 0444);
  WriteBytes(dir / "share/kelvaro.exe", {'I'});
  chmod((dir / "share/kelvaro.exe").c_str(), 0444);  // as a system's files are to a user
  WriteBytes(dir / "named.exe", {'N'});
  chmod((dir / "named.exe").c_str(), 0444);
  // A plain open of a FIFO for reading waits for a writer, and none comes here, so a lookup that
  // opened it that way would hang the test.
  mkfifo((dir / "share/fifo.exe").c_str(), 0644);
  const std::string installed = dir / "share/kelvaro.exe";
  const std::string nowhere = dir / "no/such/folder/kelvaro.exe";

  struct Case {
    const char* what;
    const char* cwd;
    // The named file comes first and the installed copy second. An empty name means there is none,
    // and a named file that fails ends the search.
    DataFilePlaces places;
    int error;
    int byte;
  };
  const Case cases[] = {
      {"the current directory's comes first", "cwd-own", {"", installed}, 0, 'C'},
      {"else the installed copy, read-only as it is", "cwd-empty", {"", installed}, 0, 'I'},
      {"the current directory's read-only file fails as ever; the installed is not tried",
       "cwd-readonly",
       {"", installed},
       DosError::AccessDenied,
       -1},
      {"no installed copy: error 2", "cwd-empty", {"", nowhere}, DosError::FileNotFound, -1},
      {"the program's location unknown: error 2",
       "cwd-empty",
       {"", ""},
       DosError::FileNotFound,
       -1},
      {"an installed directory is refused",
       "cwd-empty",
       {"", dir / "share/a-directory.exe"},
       DosError::AccessDenied,
       -1},
      {"an installed FIFO is refused, without hanging",
       "cwd-empty",
       {"", dir / "share/fifo.exe"},
       DosError::AccessDenied,
       -1},
      {"the named file wins over the current directory",
       "cwd-own",
       {dir / "named.exe", installed},
       0,
       'N'},
      {"a named file that is missing: error 2, nothing else tried",
       "cwd-own",
       {dir / "none.exe", installed},
       DosError::FileNotFound,
       -1},
      {"a named directory is refused",
       "cwd-own",
       {dir / "share", installed},
       DosError::AccessDenied,
       -1},
  };
  for (const Case& c : cases) {
    // Puts the directory back at the end of each round, before the next case enters its own.
    const InDirectory in(dir.path() / c.cwd);
    DataFileFiles files(c.places);
    int error = -1;
    EXPECT_EQ(FirstByte(files, DataFileName, &error), c.byte) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(DataFileLookup, OtherNamesAreOpenedAsEverAndNotLookedUp) {
  const TempDir dir;
  std::filesystem::create_directories(dir.path() / "share");
  WriteBytes(dir / "share/other.bin", {'I'});
  WriteBytes(dir / "kelvaro.exe", {'K'});
  const InDirectory in(dir.path());
  // Both places hold readable files, so a lookup applied to the wrong name would give K or I.
  // other.bin is missing from the current directory, and that alone decides the result.
  DataFileFiles files({dir / "kelvaro.exe", dir / "share/other.bin"});
  int error = -1;
  EXPECT_EQ(FirstByte(files, "other.bin", &error), -1);
  EXPECT_EQ(error, DosError::FileNotFound);
}

}  // namespace
}  // namespace kelvaro::platform
