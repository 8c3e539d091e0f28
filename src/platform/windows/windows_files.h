// Files of the Windows file system, always in binary, with Windows' errors as the DOS error
// numbers they were made from; and the intro's data file looked up as this host keeps it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/windows/program_overlay.h"

namespace kelvaro::platform {

// The DOS error number for a Windows error code (GetLastError).
int DosErrorFromWindows(DWORD error);

// A UTF-8 name as Windows' wide characters.
std::wstring WideName(const std::string& utf8);

class WindowsFiles : public Files {
 public:
  ~WindowsFiles() override;
  int Open(const char* name, int* handle) override;
  int Seek(int handle, uint32_t offset) override;
  int Read(int handle, void* buffer, uint32_t count, uint32_t* bytesRead) override;
  int Close(int handle) override;

 protected:
  // Opens an existing file for reading only; anything but a file is refused with error 5.
  int OpenForReading(const std::wstring& name, int* handle);
  // The data file's view of the program at `program`, which carries data at `span`.
  int OpenOverlayView(const std::wstring& program, OverlaySpan span, int* handle);

 private:
  struct OpenFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    uint64_t position = 0;
    std::optional<OverlayView> view;  // the program's data as the data file
  };
  int Keep(OpenFile file, int* handle);
  OpenFile* Find(int handle);
  int ReadFile(OpenFile& file, uint64_t at, uint8_t* into, uint32_t count, uint32_t* got);

  std::vector<std::unique_ptr<OpenFile>> open_;
};

// Where the data file is looked for, in turn.
struct WindowsDataFilePlaces {
  // KELVARO_DATA when set and not empty: then the only place looked in.
  std::wstring named;
  // The running program's own file; empty when unknown.
  std::wstring program;
};

WindowsDataFilePlaces WindowsDataFilePlacesOfThisProcess();

// The intro opens its data file by the bare name kelvaro.exe, read and write. Here that is the
// KELVARO_DATA file alone when set (for reading); else the one in the current directory, or,
// when that is the running program itself, the data it carries; else, when the program was
// started from elsewhere (or under another name), the data the program carries. Error 2 when
// there is none.
class WindowsDataFileFiles : public WindowsFiles {
 public:
  explicit WindowsDataFileFiles(WindowsDataFilePlaces places) : places_(std::move(places)) {}
  int Open(const char* name, int* handle) override;

 private:
  // The data the running program carries, as the data file; error 2 when it carries none.
  int OpenProgramData(int* handle);

  WindowsDataFilePlaces places_;
};

// Whether two names are one and the same file (the same volume and file index).
bool SameFile(const std::wstring& a, const std::wstring& b);

// The data a file carries, read from its footer.
std::optional<OverlaySpan> FindFileOverlay(const std::wstring& name);

}  // namespace kelvaro::platform
