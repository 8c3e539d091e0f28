// The DOOR32.SYS drop file a board writes for a door: how the caller is connected (the comm type
// and handle), the connection's rate and the caller's terminal emulation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro::platform::door {

enum class CommType { Local = 0, Serial = 1, Telnet = 2 };
enum class Emulation { Ascii = 0, Ansi = 1, Avatar = 2, Rip = 3, MaxGraphics = 4 };

struct DropFile {
  CommType comm = CommType::Local;
  int handle = -1;    // the socket's descriptor, for telnet
  uint32_t baud = 0;  // 0: as fast as the connection goes
  Emulation emulation = Emulation::Ansi;
  bool operator==(const DropFile&) const = default;
};

struct DropFileResult {
  DropFile file;
  std::string error;  // empty when the file was read
};

// The lines of a DOOR32.SYS (line ends CR LF or LF): 1 comm type, 2 handle, 3 baud rate, 4-9 the
// board, the caller and the time left (not looked at), 10 emulation, 11 the node.
DropFileResult ParseDropFile(std::string_view text);
// The file at path, read and parsed; a file that cannot be read says why.
DropFileResult ReadDropFile(const std::string& path);

}  // namespace kelvaro::platform::door
