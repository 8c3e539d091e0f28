/*
 * Reads the logo, the palette and the background from the data file, then passes the still open
 * handle on for the trailers. One seek sets the position and the reads follow on from it, so their
 * order must match the layout in the file.
 */
#include "intro/asset_block.h"

#include "intro/failure_report.h"
#include "intro/trailers.h"
#include "platform/machine.h"
#include "state.h"

namespace kelvaro {

namespace {

void ReadExactly(int handle, void* buffer, uint32_t count, CodeLocation where) {
  uint32_t got = 0;
  const int error = platform::files().Read(handle, buffer, count, &got);
  if (error != platform::DosError::None) ReportFailure(error, where);
  // A short count without an error, as when the file ends early, is reported as a disk read error.
  if (got != count) ReportFailure(platform::DosError::DiskReadError, where);
}

}  // namespace

void LoadAssetBlock() {
  auto& files = platform::files();
  int handle = -1;
  // Opened for reading and writing, so a read-only file is refused; nothing is ever written.
  if (const int error = files.Open(AssetFileName, &handle)) {
    ReportFailure(error, FailureSite::OpenAssetFile);
  }
  if (const int error = files.Seek(handle, AssetOffset)) {
    ReportFailure(error, FailureSite::SeekAssetBlock);
  }
  ReadExactly(handle, logoImage.data(), LogoBytes, FailureSite::ReadLogo);
  ReadExactly(handle, targetPalette.data(), PaletteBytes, FailureSite::ReadPalette);
  // backgroundFrame is a pointer and must have its memory before this call.
  ReadExactly(handle, backgroundFrame, FrameBytes, FailureSite::ReadBackground);
  LoadTrailers(handle);
  if (const int error = files.Close(handle)) ReportFailure(error, FailureSite::CloseAssetFile);
}

}  // namespace kelvaro
