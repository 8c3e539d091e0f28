// The intro as a BBS door: the caller's connection (standard input and output, or the socket a
// DOOR32.SYS names) as the display, the text console and the keyboard; no sound. It returns to
// the board with the intro's status; a caller who hangs up ends it at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelvaro::platform::door {

struct DoorRequest {
  std::string dropFile;  // empty: standard input and output, ANSI
  bool ice = false;
  bool utf8 = false;
  int columns = 0;  // 0: 80x25
  int rows = 0;
  uint32_t baud = 0;  // 0: the drop file's, else no cap
  // The animation's frame for whose key poll an Escape arrives by itself (0 = the first).
  std::optional<int64_t> escapeFrame;
};

// How the door runs: where the connection is, what the caller's terminal takes.
struct DoorSettings {
  int in = 0;  // standard input and output, or a socket's descriptor twice
  int out = 1;
  bool ansi = true;  // false: no picture, the credits as plain lines at the end
  bool ice = false;
  bool utf8 = false;
  int columns = 80;
  int rows = 25;
  uint32_t baud = 0;  // 0: no cap
  std::optional<int64_t> escapeFrame;
};

struct DoorSettingsResult {
  DoorSettings settings;
  std::string error;  // why the drop file cannot be used; empty when it can
};

// The settings of a request, the drop file read.
DoorSettingsResult SettingsFor(const DoorRequest& request);

class DoorHost;

// Builds the door's machine and attaches it for as long as it lives. Every way out (the intro's
// exit, a hang-up, SIGTERM, SIGHUP) throws ProcessExit; the destructor is the one shutdown,
// which sends the closing's last bytes unless the caller is gone.
class DoorMachine {
 public:
  explicit DoorMachine(const DoorSettings& settings);
  ~DoorMachine();
  DoorMachine(const DoorMachine&) = delete;
  DoorMachine& operator=(const DoorMachine&) = delete;

 private:
  std::unique_ptr<DoorHost> host_;
};

}  // namespace kelvaro::platform::door
