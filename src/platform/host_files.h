// The host's own files, as the backend that a program links gives them (POSIX or Windows): each
// backend defines these, so that code above it names no system.
#pragma once

#include <memory>

#include "platform/files.h"

namespace kelvaro::platform {

// The file system as it is, names taken from the current directory.
std::unique_ptr<Files> NewPlainFiles();
// The same, with the intro's data file looked up where this host keeps it.
std::unique_ptr<Files> NewDataFileFiles();

}  // namespace kelvaro::platform
