/*
 * Looks for the intro's data file in a fixed order of places and can later put a failed run into
 * words. NewDataFileFiles gathers the places once, from the environment and the program's own
 * path. Open hands the bare name to Look, which notes each place in lastTried_ before opening it,
 * and Problem builds its text from that note, so it speaks of the latest lookup. DataFileLookedFor
 * repeats the order by existence alone and opens nothing, so a change to the order in Look belongs
 * there too.
 */
#include "platform/posix/data_file_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "intro/data_file.h"
#include "platform/host_files.h"

namespace kelvaro::platform {

std::string InstalledDataFile(const std::string& executable, const std::string& relative) {
  // An empty path has an empty parent, so relative would otherwise be resolved against the current
  // directory.
  if (executable.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  // The path is tidied as text without touching the disk: /opt/k/bin/run with ../share/f gives
  // /opt/k/share/f.
  return (folder / relative).lexically_normal().string();
}

DataFilePlaces DataFilePlacesOfThisProcess() {
  DataFilePlaces places;
  if (const char* named = std::getenv("KELVARO_DATA"); named != nullptr) places.named = named;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, installed stays empty, which Look takes as no installed copy.
  if (!error) places.installed = InstalledDataFile(executable.string(), KELVARO_INSTALLED_DATA);
  return places;
}

std::string DataFileLookedFor(const DataFilePlaces& places) {
  if (!places.named.empty()) return places.named;
  std::error_code error;
  if (std::filesystem::exists(DataFileName, error)) return DataFileName;
  return places.installed;
}

int OpenForReading(const char* name, int* handle) {
  // Non-blocking, so that a FIFO under that name cannot hang the open; it is refused below.
  const int fd = ::open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    return DosErrorFromErrno(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return DosError::AccessDenied;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Non-blocking mode served the open alone; reads through the handle are to wait as usual.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *handle = fd;
  return DosError::None;
}

int DataFileFiles::Open(const char* name, int* handle) {
  // The comparison is exact, so ./kelvaro.exe skips the lookup and opens for reading and writing
  // like other files.
  if (std::strcmp(name, DataFileName) != 0) return PosixFiles::Open(name, handle);
  return Look(handle);
}

int DataFileFiles::Look(int* handle) {
  lastInCurrentDirectory_ = false;
  if (!places_.named.empty()) {
    lastTried_ = places_.named;
    // A named file has no fallback: if it is missing, its error is returned even when another copy
    // exists.
    return OpenForReading(places_.named.c_str(), handle);
  }
  std::error_code unknown;
  currentDirectoryFile_ = (std::filesystem::current_path(unknown) / DataFileName).string();
  lastTried_ = currentDirectoryFile_;
  lastInCurrentDirectory_ = true;
  // Only a missing file leads on to the installed copy. A file that is present but refused, such
  // as a read-only one, ends the lookup with its own error. The call names PosixFiles because this
  // class's Open would come straight back to Look.
  if (const int error = PosixFiles::Open(DataFileName, handle); error != DosError::FileNotFound) {
    return error;
  }
  if (places_.installed.empty()) return DosError::FileNotFound;
  lastTried_ = places_.installed;
  lastInCurrentDirectory_ = false;
  const int error = OpenForReading(places_.installed.c_str(), handle);
  // A missing share folder is as missing as a missing file: the run names no path.
  return error == DosError::PathNotFound ? DosError::FileNotFound : error;
}

std::string DataFileFiles::Problem(int status) const {
  // Nothing has been looked up yet, so the status cannot concern the data file.
  if (lastTried_.empty()) return {};
  const std::string& file = lastTried_;
  const std::string pack = "kelvaro-pack makes one from your own pictures";
  struct stat info {};
  // The file is examined now, not as it was at the open, to tell apart the causes that share
  // AccessDenied.
  const bool exists = ::stat(file.c_str(), &info) == 0;
  switch (status) {
    case DosError::FileNotFound:
      if (!places_.named.empty()) {
        return "the data file " + file + " that KELVARO_DATA names does not exist: set " +
               "KELVARO_DATA to a data file, or unset it to use kelvaro.exe in the current " +
               "directory";
      }
      return "no data file: " + currentDirectoryFile_ + " does not exist" +
             (places_.installed.empty() ? std::string()
                                        : ", nor the installed " + places_.installed) +
             ": run it in the folder that holds kelvaro.exe, or name one with KELVARO_DATA=FILE (" +
             pack + ")";
    case DosError::PathNotFound:
      return "the data file " + file + " cannot be reached: a part of its path is not a " +
             "folder; set KELVARO_DATA to a data file";
    case DosError::TooManyOpenFiles:
      return "the data file " + file + " cannot be opened: no file handle is left; close " +
             "other programs' files and try again";
    case DosError::AccessDenied:
      if (exists && S_ISDIR(info.st_mode)) {
        return "the data file " + file + " is a folder: move it away and put the data file " +
               "there, or name one with KELVARO_DATA=FILE";
      }
      if (exists && !S_ISREG(info.st_mode)) {
        return "the data file " + file + " is not a regular file: move it away and put the " +
               "data file there, or name one with KELVARO_DATA=FILE";
      }
      // Missing write permission matters only in the current directory, as the other places are
      // opened for reading. Mode 0444 has no write bit and matches; 0644 does not, and falls
      // through to the general text below.
      if (lastInCurrentDirectory_ && exists &&
          (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return "the data file " + file + " is read-only, and kelvaro.exe in the current " +
               "directory is opened for writing as the original opened it: make it " +
               "writable (chmod u+w kelvaro.exe), or read it as it is with KELVARO_DATA=" + file;
      }
      return "the data file " + file + " may not be opened (permission denied): give " +
             "yourself the right to read" + (lastInCurrentDirectory_ ? " and write" : "") +
             " it, or name another with KELVARO_DATA=FILE";
    case DosError::DiskReadError:
      // The size is given when the file can still be examined, otherwise the text says "fewer
      // bytes".
      return "the data file " + file + " is too short to hold the pictures: " +
             (exists ? std::to_string(info.st_size) : std::string("fewer")) + " bytes, where " +
             std::to_string(DataFileBytes) + " are needed; use the kelvaro.exe the build " +
             "or the install made (" + pack + ")";
    case DosError::DriveNotReady:
    case DosError::ReadFault:
    case DosError::GeneralFailure:
      return "the data file " + file + " could not be read (a device fault): copy it to " +
             "a sound disk, or name another with KELVARO_DATA=FILE";
    default:
      return {};
  }
}

std::unique_ptr<Files> NewDataFileFiles() {
  return std::make_unique<DataFileFiles>(DataFilePlacesOfThisProcess());
}

}  // namespace kelvaro::platform
