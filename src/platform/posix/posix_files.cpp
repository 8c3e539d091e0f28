#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/host_files.h"

namespace kelvaro::platform {

int DosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return DosError::None;
    case ENOENT:
      return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosError::PathNotFound;
    case EMFILE:
    case ENFILE:
      return DosError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return DosError::AccessDenied;
    case EIO:
      return DosError::ReadFault;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return DosError::DriveNotReady;
    default:
      return DosError::GeneralFailure;
  }
}

int PosixFiles::Open(const char* name, int* handle) {
  // Non-blocking, so that a FIFO under that name cannot hang the open; it is refused below.
  const int fd = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A directory opened for writing fails with EISDIR; a read-only medium with EROFS.
    return DosErrorFromErrno(errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return DosErrorFromErrno(error);
  }
  // DOS opens only files; and a file without any write permission is read-only to everyone,
  // root included, as the DOS read-only attribute is.
  const bool readOnly = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (!S_ISREG(info.st_mode) || readOnly) {
    ::close(fd);
    return DosError::AccessDenied;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *handle = fd;
  return DosError::None;
}

int PosixFiles::Seek(int handle, uint32_t offset) {
  if (::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  return DosError::None;
}

int PosixFiles::Read(int handle, void* buffer, uint32_t count, uint32_t* bytesRead) {
  uint32_t total = 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (total < count) {
    const ssize_t got = ::read(handle, bytes + total, count - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      *bytesRead = total;
      return DosErrorFromErrno(errno);
    }
    if (got == 0) break;
    total += static_cast<uint32_t>(got);
  }
  *bytesRead = total;
  return DosError::None;
}

int PosixFiles::Close(int handle) {
  if (::close(handle) != 0) return DosErrorFromErrno(errno);
  return DosError::None;
}

std::unique_ptr<Files> NewPlainFiles() {
  return std::make_unique<PosixFiles>();
}

}  // namespace kelvaro::platform
