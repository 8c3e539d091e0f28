/*
 * Implements the devices of a Machine as small classes that act on one VirtualMachine, reading its
 * script fields and writing to its log and records. Run attaches them, calls the program and turns
 * its ProcessExit into a status. Virtual time moves only through AdvanceTime, which Delay calls
 * for waits and KeyPressed for frames, and which runs the timer callbacks before it returns. The
 * devices live as long as the machine, so log, clock and frame count carry on from one Run to the
 * next.
 */
#include "platform/virtual/virtual_machine.h"

#include <cstdio>
#include <cstring>
#include <deque>

#include "pc/timer_tick.h"
#include "pc/vga.h"
#include "platform/host_files.h"

namespace kelvaro::platform {

namespace {

std::string Hex2(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}

}  // namespace

class VirtualConsole : public pc::ModelConsole {
 public:
  explicit VirtualConsole(VirtualMachine& vm) : vm_(vm) {}
  void DisableBreak() override {
    pc::ModelConsole::DisableBreak();
    vm_.Note("break off");
  }
  void ClearScreen() override {
    pc::ModelConsole::ClearScreen();
    vm_.Note("clear screen");
  }

 private:
  VirtualMachine& vm_;
};

// Plays scripted keys into a queue. KeyPressed is also the frame counter: each call counts as one
// frame, so polling twice in a frame would shift the keys scheduled for later ones.
class VirtualKeyboard : public Keyboard {
 public:
  explicit VirtualKeyboard(VirtualMachine& vm) : vm_(vm) {}
  bool KeyPressed() override {
    const int frame = polls_++;
    // The map is sorted by frame, so the loop can stop at the first later entry. Overdue entries
    // are taken too: keys scheduled for frame 3 from the onFrame call of frame 5 arrive at the
    // poll of frame 6.
    for (auto it = scheduled_.begin(); it != scheduled_.end() && it->first <= frame;) {
      queue_.insert(queue_.end(), it->second.begin(), it->second.end());
      it = scheduled_.erase(it);
    }
    vm_.Note("frame " + std::to_string(frame));
    vm_.framesDrawn = frame + 1;
    if (vm_.onFrame) vm_.onFrame(frame);
    // After onFrame, so the callback sees the time at which the frame began. The queue is looked
    // at last, and keys typed from a callback count in this same poll.
    if (vm_.frameDurationNs > 0) vm_.AdvanceTime(vm_.frameDurationNs);
    return !queue_.empty();
  }
  uint8_t ReadKey() override {
    if (queue_.empty()) {
      // A real read would wait here for a key; the log shows a poll that did not look first.
      vm_.Note("read with no key waiting");
      return 0;
    }
    const uint8_t key = queue_.front();
    queue_.pop_front();
    vm_.Note("key " + std::to_string(key));
    return key;
  }
  std::deque<uint8_t> queue_;
  std::multimap<int, std::vector<uint8_t>> scheduled_;

 private:
  VirtualMachine& vm_;
  int polls_ = 0;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(VirtualMachine& vm) : vm_(vm) {}
  void Delay(uint32_t milliseconds) override {
    vm_.Note("wait " + std::to_string(milliseconds));
    vm_.AdvanceTime(static_cast<int64_t>(milliseconds) * 1000000);
  }

 private:
  VirtualMachine& vm_;
};

// Owns the blocks it hands out until the machine is destroyed; they start zeroed. Each request
// takes an index, whether or not it succeeds.
class VirtualMemory : public Memory {
 public:
  explicit VirtualMemory(VirtualMachine& vm) : vm_(vm) {}
  uint8_t* Allocate(size_t bytes) override {
    const int index = count_++;
    if (index == vm_.failAllocationAt) {
      vm_.Note("alloc " + std::to_string(bytes) + " failed");
      return nullptr;
    }
    vm_.Note("alloc " + std::to_string(bytes));
    blocks_.push_back(std::make_unique<uint8_t[]>(bytes));
    return blocks_.back().get();
  }

 private:
  VirtualMachine& vm_;
  int count_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

// Serves files from the machine's map or from the host. Injected faults are looked at before
// either, so they work the same with both.
class VirtualFiles : public Files {
 public:
  explicit VirtualFiles(VirtualMachine& vm) : vm_(vm) {}
  int Open(const char* name, int* handle) override {
    vm_.Note(std::string("open ") + name);
    if (vm_.openFault) return vm_.openFault;
    if (vm_.useHostFiles) return Host().Open(name, handle);
    const auto it = vm_.files.find(name);
    if (it == vm_.files.end()) return DosError::FileNotFound;
    if (it->second.readOnly || it->second.directory) return DosError::AccessDenied;
    // Handles are positions in open_ plus one, so the first is 1. The entry points at the bytes
    // inside vm_.files: adding other files leaves it valid, erasing this one does not.
    open_.push_back(OpenFile{&it->second.bytes, 0});
    *handle = static_cast<int>(open_.size());
    return DosError::None;
  }
  int Seek(int handle, uint32_t offset) override {
    if (vm_.seekFault) return vm_.seekFault;
    if (vm_.useHostFiles) return Host().Seek(handle, offset);
    // The position may lie past the end; Read then reports 0 bytes. A handle never given out makes
    // at() throw std::out_of_range.
    open_.at(handle - 1).position = offset;
    return DosError::None;
  }
  int Read(int handle, void* buffer, uint32_t count, uint32_t* bytesRead) override {
    const int index = reads_++;
    if (index == vm_.readFaultAt) {
      *bytesRead = 0;
      return vm_.readFault;
    }
    if (vm_.useHostFiles) return Host().Read(handle, buffer, count, bytesRead);
    OpenFile& file = open_.at(handle - 1);
    const size_t size = file.bytes->size();
    // With 10 bytes and the position at 8, a read of 4 gets 2 and still returns no error.
    const uint32_t available =
        file.position >= size ? 0 : static_cast<uint32_t>(size - file.position);
    const uint32_t got = count < available ? count : available;
    if (got > 0) std::memcpy(buffer, file.bytes->data() + file.position, got);
    file.position += got;
    *bytesRead = got;
    return DosError::None;
  }
  int Close(int handle) override {
    vm_.Note("close");
    if (vm_.closeFault) return vm_.closeFault;
    if (vm_.useHostFiles) return Host().Close(handle);
    return DosError::None;
  }

 private:
  struct OpenFile {
    std::vector<uint8_t>* bytes;
    size_t position;
  };
  Files& Host() { return vm_.hostFiles != nullptr ? *vm_.hostFiles : *host_; }

  VirtualMachine& vm_;
  std::unique_ptr<Files> host_ = NewPlainFiles();
  std::vector<OpenFile> open_;
  int reads_ = 0;
};

class VirtualVga : public pc::Vga {
 public:
  explicit VirtualVga(VirtualMachine& vm, pc::ModelConsole& console) : vm_(vm), console_(console) {}

 protected:
  void OnModeSet(uint8_t mode) override {
    vm_.Note("mode " + Hex2(mode));
    // Links the two models: setting the text mode also resets the console's text screen.
    if (mode == pc::VideoMode::Text80x25) console_.Screen().Reset();
  }
  void OnPaletteUploaded() override {
    vm_.Note("upload");
    vm_.uploads.push_back(Dac().Table());
  }
  void OnPortWrite(uint16_t port, uint8_t value) override {
    vm_.portWrites.emplace_back(port, value);
  }

 private:
  VirtualMachine& vm_;
  pc::ModelConsole& console_;
};

class VirtualMusic : public MusicPlayer {
 public:
  explicit VirtualMusic(VirtualMachine& vm) : vm_(vm) {}
  void Start(const uint8_t* module, size_t size, bool polling, bool chaining) override {
    vm_.Note("music start polling=" + std::to_string(polling) +
             " chaining=" + std::to_string(chaining));
    if (vm_.musicEngine) vm_.musicEngine->Start(module, size, polling, chaining);
  }
  void FadeOut() override {
    vm_.Note("music fade");
    if (vm_.musicEngine) vm_.musicEngine->FadeOut();
  }
  void Stop() override {
    vm_.Note("music stop");
    if (vm_.musicEngine) vm_.musicEngine->Stop();
  }
  bool CanPlay(const uint8_t* module, size_t size) const override {
    // Without an engine, every module counts as playable.
    return vm_.musicEngine == nullptr || vm_.musicEngine->CanPlay(module, size);
  }

 private:
  VirtualMachine& vm_;
};

class VirtualProcess : public Process {
 public:
  explicit VirtualProcess(VirtualMachine& vm) : vm_(vm) {}
  void WriteStandardOutput(std::string_view bytes) override {
    vm_.standardOutput.append(bytes);
    vm_.Note("stdout " + std::string(bytes));
  }
  [[noreturn]] void Exit(int status) override {
    vm_.Note("exit " + std::to_string(status));
    // Unwinds the program back to Run, which catches it; destructors on the way run.
    throw ProcessExit{status};
  }

 private:
  VirtualMachine& vm_;
};

// Each device keeps a reference to the machine, which must therefore stay at one address.
struct VirtualMachine::Devices {
  explicit Devices(VirtualMachine& vm)
      : console(vm),
        keyboard(vm),
        clock(vm),
        memory(vm),
        files(vm),
        vga(vm, console),
        music(vm),
        process(vm) {}
  VirtualConsole console;
  VirtualKeyboard keyboard;
  VirtualClock clock;
  VirtualMemory memory;
  VirtualFiles files;
  VirtualVga vga;
  VirtualMusic music;
  VirtualProcess process;
};

VirtualMachine::VirtualMachine() : devices_(std::make_unique<Devices>(*this)) {}
VirtualMachine::~VirtualMachine() = default;

int VirtualMachine::Run(const std::function<void()>& program) {
  AttachMachine(Machine{&devices_->console, &devices_->keyboard, &devices_->clock,
                        &devices_->memory, &devices_->files, &devices_->vga, &devices_->music,
                        &devices_->process});
  int status = 0;
  try {
    program();
    Note("returned");
  } catch (const ProcessExit& exit) {
    status = exit.status;
  }
  AttachMachine(Machine{});
  return status;
}

void VirtualMachine::TypeKeys(const std::vector<uint8_t>& bytes) {
  devices_->keyboard.queue_.insert(devices_->keyboard.queue_.end(), bytes.begin(), bytes.end());
}

void VirtualMachine::TypeKeysAtFrame(int frame, const std::vector<uint8_t>& bytes) {
  // Batches for the same frame keep the order in which they were scheduled.
  devices_->keyboard.scheduled_.emplace(frame, bytes);
}

pc::Vga& VirtualMachine::vga() {
  return devices_->vga;
}
pc::ModelConsole& VirtualMachine::console() {
  return devices_->console;
}
const pc::TextScreen& VirtualMachine::text() const {
  return devices_->console.Screen();
}

void VirtualMachine::AdvanceTime(int64_t ns) {
  if (ns <= 0) return;
  if (onTimePassing) onTimePassing(nowNs_ + ns);
  // Set before the ticks run, so NowNs() inside onTimerTick gives the end of the step, not the
  // tick's own moment.
  nowNs_ += ns;
  // Tick n falls at n * 65536 / 1193182 s; integers keep the count exact over any run.
  __extension__ using Wide = __int128;
  // Counted from time zero and not step by step, so no remainder is lost: a tick comes about every
  // 54.9 ms, so 30 ms gives 0 ticks and 60 ms gives 1. A signed 64-bit product would overflow
  // after about 7,730 s.
  const auto due = static_cast<uint64_t>(static_cast<Wide>(nowNs_) * pc::TimerInputHz /
                                         (Wide{pc::TimerTickDivisor} * 1000000000));
  while (ticks_ < due) {
    ++ticks_;
    if (onTimerTick) onTimerTick();
  }
}

}  // namespace kelvaro::platform
