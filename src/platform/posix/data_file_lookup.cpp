/*
 * Resolves the intro's data file to one of several places and opens it, with failures given as DOS
 * error numbers. The places come from the environment and the program's own path; DataFileFiles
 * keeps them, and its Open tries them in a fixed order. Other names go straight to PosixFiles.
 */
#include "platform/posix/data_file_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kelvaro::platform {

std::string InstalledDataFile(const std::string& executable, const std::string& relative) {
  if (executable.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  // The path is tidied as text alone, without a look at the disk: /opt/k/bin/run with ../share/d
  // gives /opt/k/share/d.
  return (folder / relative).lexically_normal().string();
}

DataFilePlaces DataFilePlacesOfThisProcess() {
  DataFilePlaces places;
  if (const char* named = std::getenv("KELVARO_DATA"); named != nullptr) places.named = named;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) places.installed = InstalledDataFile(executable.string(), KELVARO_INSTALLED_DATA);
  return places;
}

int OpenForReading(const char* name, int* handle) {
  // Non-blocking, so that a FIFO under that name cannot hang the open; it is refused below.
  const int fd = ::open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // The errno of fstat is kept first, as close may overwrite it.
    const int error = errno;
    ::close(fd);
    return DosErrorFromErrno(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return DosError::AccessDenied;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *handle = fd;
  return DosError::None;
}

int DataFileFiles::Open(const char* name, int* handle) {
  if (std::strcmp(name, DataFileName) != 0) return PosixFiles::Open(name, handle);
  if (!places_.named.empty()) return OpenForReading(places_.named.c_str(), handle);
  // Only a missing file leads on to the installed copy; one that is there but refused ends the
  // search with its own error.
  if (const int error = PosixFiles::Open(name, handle); error != DosError::FileNotFound) {
    return error;
  }
  if (places_.installed.empty()) return DosError::FileNotFound;
  const int error = OpenForReading(places_.installed.c_str(), handle);
  // A missing share folder is as missing as a missing file: the run names no path.
  return error == DosError::PathNotFound ? DosError::FileNotFound : error;
}

}  // namespace kelvaro::platform
