// File access with DOS error numbers: 0 is success, anything else the number DOS would report.
#pragma once

#include <cstdint>

namespace kelvaro::platform {

namespace DosError {
constexpr int None = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int DiskReadError = 100;  // a read delivered fewer bytes than asked
constexpr int DriveNotReady = 152;
constexpr int ReadFault = 161;
constexpr int GeneralFailure = 162;
constexpr int OutOfMemory = 203;
}  // namespace DosError

class Files {
 public:
  virtual ~Files() = default;
  // Opens an existing file for reading and writing.
  virtual int Open(const char* name, int* handle) = 0;
  // Sets the position, in bytes from the start; a position past the end succeeds.
  virtual int Seek(int handle, uint32_t offset) = 0;
  // Reads up to count bytes; *bytesRead says how many came. A short read is not an error here.
  virtual int Read(int handle, void* buffer, uint32_t count, uint32_t* bytesRead) = 0;
  virtual int Close(int handle) = 0;
};

}  // namespace kelvaro::platform
