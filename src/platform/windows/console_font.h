// The desktop's console font (KELVARO_CONSOLE_FONT), compiled into the Windows programs, which
// have no such file: its PSF bytes as the build read them (cmake/ConsoleFont.cmake).
#pragma once

#include <cstdint>
#include <vector>

namespace kelvaro::platform::windows {

extern const std::vector<uint8_t> ConsoleFontFile;

}  // namespace kelvaro::platform::windows
