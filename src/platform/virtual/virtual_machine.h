// A deterministic machine for tests and the recorder: memory screen, recorded palette uploads,
// a virtual clock, scripted keys, failures on demand, a console model and a log of events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pc/text_screen.h"
#include "pc/vga.h"
#include "platform/machine.h"

namespace kelvaro::platform {

struct VirtualFile {
  std::vector<uint8_t> bytes;
  bool readOnly = false;
  bool directory = false;
};

class VirtualMachine {
 public:
  VirtualMachine();
  ~VirtualMachine();
  VirtualMachine(const VirtualMachine&) = delete;
  VirtualMachine& operator=(const VirtualMachine&) = delete;

  // Attaches this machine and runs program until it exits (its ProcessExit caught here, as main
  // catches it on the real machine); returns the exit status.
  int Run(const std::function<void()>& program);

  // --- Script -------------------------------------------------------------------------------
  // Keys typed before the loop (queued from the start).
  void TypeKeys(const std::vector<uint8_t>& bytes);
  // Keys that arrive just before the key poll of loop frame `frame` (0 = the first).
  void TypeKeysAtFrame(int frame, const std::vector<uint8_t>& bytes);
  // The allocation with this index (0 = the first) fails.
  int failAllocationAt = -1;
  // Files: in memory by default; the host's real files (current directory) when set.
  bool useHostFiles = false;
  // With useHostFiles: these host files instead of the plain ones (the recorder's data file
  // lookup).
  Files* hostFiles = nullptr;
  std::map<std::string, VirtualFile> files;
  // Faults injected into the file steps: 0 = none, else the DOS error number to report.
  int openFault = 0, seekFault = 0, closeFault = 0;
  int readFaultAt = -1;  // index of the read (0 = the first) that fails
  int readFault = 0;
  // Time each loop frame takes on the virtual timeline (0: frames take no time).
  int64_t frameDurationNs = 0;
  // Called at every key poll of the frame loop, before the key is looked at.
  std::function<void(int frame)> onFrame;
  // Called for every timer tick (1193182 / 65536 Hz) as virtual time passes.
  std::function<void()> onTimerTick;
  // Called just before virtual time moves on from NowNs() to untilNs (never for a zero step):
  // what the machine shows at the call holds for that whole stretch. Its ticks follow the call.
  std::function<void(int64_t untilNs)> onTimePassing;
  // If set, the music calls are passed on to this player after being logged.
  MusicPlayer* musicEngine = nullptr;

  // --- Observation --------------------------------------------------------------------------
  // One line per event, in order: "break off", "clear screen", "alloc 64000", "mode 13h",
  // "upload", "wait 30", "frame 0", "music start", "music fade", "music stop", "exit 0", ...
  std::vector<std::string> log;
  // Whether the log is kept: it grows by a line a frame, so a long recording turns it off.
  bool keepLog = true;
  // A line for the log, when it is kept.
  void Note(std::string line) {
    if (keepLog) log.push_back(std::move(line));
  }
  std::vector<std::array<uint8_t, 768>> uploads;  // the DAC table after each whole upload
  std::vector<std::pair<uint16_t, uint8_t>> portWrites;
  std::string standardOutput;
  int framesDrawn = 0;
  int64_t NowNs() const { return nowNs_; }
  uint64_t TimerTicks() const { return ticks_; }

  pc::Vga& vga();
  pc::ModelConsole& console();
  const pc::TextScreen& text() const;
  // Advances the virtual clock, running the timer ticks that fall due.
  void AdvanceTime(int64_t ns);

 private:
  struct Devices;
  std::unique_ptr<Devices> devices_;
  int64_t nowNs_ = 0;
  uint64_t ticks_ = 0;
  friend struct Devices;
  friend class VirtualKeyboard;
  friend class VirtualFiles;
};

}  // namespace kelvaro::platform
