// Where the host finds the data file that the intro opens by its bare name: the current
// directory as ever, else the copy the install put beside the program, or the file that
// KELVARO_DATA names.
#pragma once

#include <string>

#include "platform/posix/posix_files.h"

namespace kelvaro::platform {

// The bare name the intro opens its data file by.
constexpr const char* DataFileName = "kelvaro.exe";

struct DataFilePlaces {
  // KELVARO_DATA when set and not empty: then the only place looked in.
  std::string named;
  // The installed copy; empty when the program's own location is unknown.
  std::string installed;
};

// The installed copy for a program at `executable`: `relative` taken from the program's folder,
// so that a prefix moved elsewhere as a whole still finds its own copy. Empty when executable is.
std::string InstalledDataFile(const std::string& executable, const std::string& relative);

// The places for this process: KELVARO_DATA, and the install's path from the program's folder
// (/proc/self/exe) to the data file.
DataFilePlaces DataFilePlacesOfThisProcess();

// The file the lookup opens, as a path: the named one, else kelvaro.exe in the current
// directory when there is one, else the installed copy (empty when its place is unknown).
std::string DataFileLookedFor(const DataFilePlaces& places);

// Opens an existing file for reading only; anything but a file is refused with error 5.
int OpenForReading(const char* name, int* handle);

// The host's files with the data file looked up. The file in the current directory is opened
// for reading and writing, as the original opened it; the named and the installed copies are
// opened for reading, as they are not the user's own to write. Error 2 only when none exists.
// It remembers where it looked and what it opened, to say in words why a run ended.
class DataFileFiles : public PosixFiles {
 public:
  explicit DataFileFiles(DataFilePlaces places) : places_(std::move(places)) {}
  int Open(const char* name, int* handle) override;

  // For a run that ended with `status`: what went wrong with the data file and what to try, in
  // one line without its end; empty when the status is not about the data file.
  std::string Problem(int status) const;

 private:
  int Look(int* handle);

  DataFilePlaces places_;
  std::string currentDirectoryFile_;  // kelvaro.exe in the current directory, as a path
  std::string lastTried_;             // the place whose open ended the lookup
  bool lastInCurrentDirectory_ = false;
};

}  // namespace kelvaro::platform
