// Descriptors 0, 1 and 2 held open for the whole run.
#pragma once

namespace kelvaro::platform {

// Opens /dev/null on each of standard input, output and error that is closed. A program started
// with one of them closed would otherwise give that number to the first file it opens, and what
// it writes to standard output or error would land in that file. Call it before anything is
// opened. Returns false when /dev/null could not be opened on one of them.
bool OpenClosedStandardDescriptors();

}  // namespace kelvaro::platform
