// The programs' outputs on Windows, for the screenshots: the file written under a temporary
// name beside it and renamed into place once complete, so that a failure leaves no half-written
// file under that name.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/output/write_output.h"

namespace kelvaro::platform {

void WriteOutputFile(const std::string& path, const void* bytes, size_t size, bool durable) {
  const std::string working = path + ".part";
  std::FILE* stream = std::fopen(working.c_str(), "wb");
  if (stream == nullptr) throw OutputError(path, std::strerror(errno));
  const bool written = std::fwrite(bytes, 1, size, stream) == size;
  const int error = errno;
  const bool flushed =
      std::fflush(stream) == 0 &&
      (!durable ||
       FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) != 0);
  if (std::fclose(stream) != 0 || !written || !flushed) {
    std::remove(working.c_str());
    throw OutputError(path, std::strerror(written ? EIO : error));
  }
  if (!MoveFileExA(working.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    std::remove(working.c_str());
    throw OutputError(path, "cannot rename the finished file into place");
  }
}

}  // namespace kelvaro::platform
