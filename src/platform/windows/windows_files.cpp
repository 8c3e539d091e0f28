/*
 * Serves DOS-style file calls from Windows handles, turning each failure into a DOS error number.
 * WindowsFiles keeps the open files in numbered slots and tracks each position itself, so Seek
 * only stores a number and Read does the moving. A file opened with an overlay view is read piece
 * by piece through OverlayView; other files are read straight. WindowsDataFileFiles changes only
 * how the data file's name is opened, trying its places in order before it falls back on the data
 * in the running program.
 */
#include "platform/windows/windows_files.h"

#include <cstdlib>
#include <cstring>

#include "intro/data_file.h"
#include "platform/host_files.h"

namespace kelvaro::platform {

int DosErrorFromWindows(DWORD error) {
  // DOS's numbers are where Windows' own began: the first few are the same.
  switch (error) {
    case ERROR_SUCCESS:
      return DosError::None;
    case ERROR_FILE_NOT_FOUND:
      return DosError::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return DosError::PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return DosError::TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return DosError::AccessDenied;
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
      return DosError::DriveNotReady;
    case ERROR_READ_FAULT:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
      return DosError::ReadFault;
    // Codes not listed above all end as the general failure, so a caller still sees an error.
    default:
      return DosError::GeneralFailure;
  }
}

std::wstring WideName(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call only measures. The length is passed explicitly, so no terminator is counted or
  // written.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

namespace {

// Sharing everything lets others read, write, rename or delete a file while it is open here.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens an existing file; a folder, a device or a pipe under that name is refused with error 5.
int OpenExisting(const std::wstring& name, DWORD access, HANDLE* file) {
  const HANDLE opened = CreateFileW(name.c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // *file is written only on success, so after an error the caller has nothing to close.
  if (opened == INVALID_HANDLE_VALUE) return DosErrorFromWindows(GetLastError());
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    return DosError::AccessDenied;
  }
  *file = opened;
  return DosError::None;
}

}  // namespace

WindowsFiles::~WindowsFiles() {
  // Closed files leave empty slots behind, which are skipped.
  for (const auto& file : open_) {
    if (file) CloseHandle(file->file);
  }
}

// A handle is its slot's index plus one, so 0 is never handed out. The lowest empty slot is reused
// first: with 1 and 2 open, closing 1 makes the next open return 1 again.
int WindowsFiles::Keep(OpenFile file, int* handle) {
  for (size_t i = 0; i < open_.size(); ++i) {
    if (!open_[i]) {
      open_[i] = std::make_unique<OpenFile>(std::move(file));
      *handle = static_cast<int>(i + 1);
      return DosError::None;
    }
  }
  open_.push_back(std::make_unique<OpenFile>(std::move(file)));
  *handle = static_cast<int>(open_.size());
  return DosError::None;
}

WindowsFiles::OpenFile* WindowsFiles::Find(int handle) {
  // Zero, negative and too large handles give null, and so does a closed one, whose slot is empty.
  if (handle < 1 || static_cast<size_t>(handle) > open_.size()) return nullptr;
  return open_[static_cast<size_t>(handle) - 1].get();
}

int WindowsFiles::Open(const char* name, int* handle) {
  OpenFile file;
  if (const int error = OpenExisting(WideName(name), GENERIC_READ | GENERIC_WRITE, &file.file)) {
    return error;
  }
  // The read-only attribute refuses a write open, as DOS's did, even where the system lets an
  // administrator (or wine's root) open the file.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file.file, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    CloseHandle(file.file);
    return DosError::AccessDenied;
  }
  return Keep(std::move(file), handle);
}

int WindowsFiles::OpenForReading(const std::wstring& name, int* handle) {
  OpenFile file;
  if (const int error = OpenExisting(name, GENERIC_READ, &file.file)) return error;
  return Keep(std::move(file), handle);
}

int WindowsFiles::OpenOverlayView(const std::wstring& program, OverlaySpan span, int* handle) {
  OpenFile file;
  if (const int error = OpenExisting(program, GENERIC_READ, &file.file)) return error;
  // Having a view is what sends Read through the pieces instead of straight to the file.
  file.view.emplace(span);
  return Keep(std::move(file), handle);
}

int WindowsFiles::Seek(int handle, uint32_t offset) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return DosError::GeneralFailure;
  // The offset is not checked against the file's size; a read from past the end succeeds with 0
  // bytes.
  file->position = offset;
  return DosError::None;
}

int WindowsFiles::ReadFile(OpenFile& file, uint64_t at, uint8_t* into, uint32_t count,
                           uint32_t* got) {
  *got = 0;
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(at);
  // Each read sets the system's file pointer anew, so nothing depends on where the last one left
  // it.
  if (!SetFilePointerEx(file.file, position, nullptr, FILE_BEGIN)) {
    return DosErrorFromWindows(GetLastError());
  }
  while (*got < count) {
    DWORD read = 0;
    if (!::ReadFile(file.file, into + *got, count - *got, &read, nullptr)) {
      return DosErrorFromWindows(GetLastError());
    }
    // A successful read of 0 bytes is the end of the file. A shorter read than asked just goes
    // round again.
    if (read == 0) break;
    *got += read;
  }
  return DosError::None;
}

int WindowsFiles::Read(int handle, void* buffer, uint32_t count, uint32_t* bytesRead) {
  *bytesRead = 0;
  OpenFile* file = Find(handle);
  if (file == nullptr) return DosError::GeneralFailure;
  auto* into = static_cast<uint8_t*>(buffer);
  if (!file->view) {
    const int error = ReadFile(*file, file->position, into, count, bytesRead);
    // The position moves by what was really read, even when an error cut the read short.
    file->position += *bytesRead;
    return error;
  }
  for (const ViewPiece& piece : file->view->Pieces(file->position, count)) {
    uint32_t got = piece.bytes;
    if (piece.zeros) {
      std::memset(into + *bytesRead, 0, piece.bytes);
    } else if (const int error =
                   ReadFile(*file, piece.fileOffset, into + *bytesRead, piece.bytes, &got)) {
      return error;
    }
    *bytesRead += got;
    file->position += got;
    // A short piece means the file ended early; going on would put later pieces at the wrong place
    // in the buffer.
    if (got < piece.bytes) break;
  }
  return DosError::None;
}

int WindowsFiles::Close(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return DosError::GeneralFailure;
  const bool closed = CloseHandle(file->file) != 0;
  // Taken before the slot is freed, since later calls may overwrite the thread's last error. The
  // handle is given up even when closing fails.
  const DWORD error = GetLastError();
  open_[static_cast<size_t>(handle) - 1].reset();
  return closed ? DosError::None : DosErrorFromWindows(error);
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  const auto identify = [](const std::wstring& name, BY_HANDLE_FILE_INFORMATION* info) {
    // Backup semantics let folders be opened too, and asking only for attributes needs no right to
    // read the contents. A name that cannot be opened matches nothing, not even itself.
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, info) != 0;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return identify(a, &first) && identify(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

std::optional<OverlaySpan> FindFileOverlay(const std::wstring& name) {
  HANDLE file = INVALID_HANDLE_VALUE;
  if (OpenExisting(name, GENERIC_READ, &file) != DosError::None) return std::nullopt;
  std::optional<OverlaySpan> span;
  LARGE_INTEGER size{};
  // A file shorter than the footer would put footerAt before its start. With 1000 bytes the footer
  // is read from 988.
  if (GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) >= OverlayFooterBytes) {
    LARGE_INTEGER footerAt{};
    footerAt.QuadPart = size.QuadPart - static_cast<LONGLONG>(OverlayFooterBytes);
    uint8_t footer[OverlayFooterBytes];
    DWORD got = 0;
    if (SetFilePointerEx(file, footerAt, nullptr, FILE_BEGIN) &&
        ::ReadFile(file, footer, sizeof footer, &got, nullptr) && got == sizeof footer) {
      span = FindOverlay(footer, static_cast<uint64_t>(size.QuadPart));
    }
  }
  CloseHandle(file);
  return span;
}

WindowsDataFilePlaces WindowsDataFilePlacesOfThisProcess() {
  WindowsDataFilePlaces places;
  if (const wchar_t* named = _wgetenv(L"KELVARO_DATA"); named != nullptr) places.named = named;
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return places;
    // A path that does not fit returns the full buffer size, so only a smaller length is a whole
    // path. Otherwise the buffer doubles, from 260 to 520 characters and so on.
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    program.resize(program.size() * 2);
  }
  places.program = program;
  return places;
}

int WindowsDataFileFiles::Open(const char* name, int* handle) {
  // Other names get the plain read and write open.
  if (std::strcmp(name, AssetFileName) != 0) return WindowsFiles::Open(name, handle);
  if (!places_.named.empty()) return OpenForReading(places_.named, handle);
  // A running program cannot be opened for writing: the intro's open of itself reads its data.
  if (!places_.program.empty() && SameFile(WideName(name), places_.program)) {
    return OpenProgramData(handle);
  }
  // Only a missing file leads on to the carried data; a data file that is there but refused
  // reports its own error.
  if (const int error = WindowsFiles::Open(name, handle); error != DosError::FileNotFound) {
    return error;
  }
  return OpenProgramData(handle);
}

int WindowsDataFileFiles::OpenProgramData(int* handle) {
  if (places_.program.empty()) return DosError::FileNotFound;
  // The footer is looked up at each open, and a program without a valid one counts as a missing
  // data file.
  const std::optional<OverlaySpan> span = FindFileOverlay(places_.program);
  if (!span) return DosError::FileNotFound;
  return OpenOverlayView(places_.program, *span, handle);
}

std::unique_ptr<Files> NewPlainFiles() {
  return std::make_unique<WindowsFiles>();
}

std::unique_ptr<Files> NewDataFileFiles() {
  // The places are gathered once here, so a later change to KELVARO_DATA does not affect this
  // object.
  return std::make_unique<WindowsDataFileFiles>(WindowsDataFilePlacesOfThisProcess());
}

}  // namespace kelvaro::platform
