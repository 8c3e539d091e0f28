// Files of the real file system, with Linux errors mapped onto the DOS error numbers.
#pragma once

#include "platform/files.h"

namespace kelvaro::platform {

// The DOS error number for a Linux errno value.
int DosErrorFromErrno(int error);

class PosixFiles : public Files {
 public:
  int Open(const char* name, int* handle) override;
  int Seek(int handle, uint32_t offset) override;
  int Read(int handle, void* buffer, uint32_t count, uint32_t* bytesRead) override;
  int Close(int handle) override;
};

}  // namespace kelvaro::platform
