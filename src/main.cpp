// Entry point: the intro on the real machine, as the command line asks for it.
#include <unistd.h>
// After a header of the C library, which defines __GLIBC__.
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_line.h"
#include "intro/intro.h"
#include "platform/desktop/desktop_machine.h"
#include "platform/door/door_machine.h"
#include "platform/host/frame_pacer.h"
#include "platform/posix/data_file_lookup.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/process.h"

namespace {

kelvaro::platform::desktop::PlayerOptions PlayerOptionsOf(const kelvaro::CommandLine& line) {
  using kelvaro::platform::desktop::DisplayWish;
  kelvaro::platform::desktop::PlayerOptions options;
  options.wish = line.terminal ? DisplayWish::Terminal : DisplayWish::Window;
  options.window = {line.windowScale, line.fullscreen, line.crt};
  options.volumePercent = line.volumePercent;
  options.mute = line.mute;
  if (line.escapeAfterMs) {
    options.escapeFrame = kelvaro::platform::FramePacer::FirstSlotFrom(
        static_cast<int64_t>(*line.escapeAfterMs) * 1'000'000);
  }
  return options;
}

// The intro as a BBS door, for the caller on the connection the command line or the drop file
// names.
int PlayDoor(const kelvaro::CommandLine& line) {
  kelvaro::platform::door::DoorRequest request;
  request.dropFile = line.dropFile;
  request.ice = line.ice;
  request.utf8 = line.utf8;
  request.columns = line.doorColumns;
  request.rows = line.doorRows;
  request.baud = line.baud;
  if (line.escapeAfterMs) {
    request.escapeFrame = kelvaro::platform::FramePacer::FirstSlotFrom(
        static_cast<int64_t>(*line.escapeAfterMs) * 1'000'000);
  }
  const auto [settings, error] = kelvaro::platform::door::SettingsFor(request);
  if (!error.empty()) {
    const std::string text = "kelvaro: " + error + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
  }
  try {
    kelvaro::platform::door::DoorMachine machine(settings);
    kelvaro::StartIntroProcess();
  } catch (const kelvaro::platform::ProcessExit& exit) {
    return exit.status;
  }
  return 0;
}

// One play of the whole intro on a machine of its own; with loop, true when it is to be played
// again: it ended after its credits, and no key came after its animation or in the pause.
int Play(const kelvaro::platform::desktop::PlayerOptions& options, bool loop, bool& again) {
  again = false;
  try {
    kelvaro::platform::desktop::RealMachine machine(options);
    try {
      kelvaro::StartIntroProcess();
    } catch (const kelvaro::platform::ProcessExit& exit) {
      if (!loop || exit.status != 0 || machine.WindowClosed()) throw;
    }
    again = !machine.KeyWithin(kelvaro::LoopPauseMs);
  } catch (const kelvaro::platform::ProcessExit& exit) {
    // The machine is shut down by now: the unwinding destroyed it on the way here.
    return exit.status;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: the data file must never take the number of standard output.
  kelvaro::platform::OpenClosedStandardDescriptors();
  const kelvaro::CommandLine commandLine = kelvaro::ReadCommandLine({argv + 1, argv + argc});
  if (!commandLine.error.empty()) {
    const std::string text = kelvaro::UsageErrorText("kelvaro", commandLine.error);
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
  }
  if (commandLine.help || commandLine.version) {
    const std::string text =
        commandLine.help
            ? kelvaro::HelpText(kelvaro::platform::DataFilePlacesOfThisProcess().installed)
            : kelvaro::VersionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const char* const forcedTerminal = std::getenv("KELVARO_TERMINAL");
  if (commandLine.door ||
      (forcedTerminal != nullptr && std::string_view(forcedTerminal) == "ansi")) {
    return PlayDoor(commandLine);
  }
  const kelvaro::platform::desktop::PlayerOptions options = PlayerOptionsOf(commandLine);
#ifdef __GLIBC__
  // Process-wide, so here, for the terminal's picture, which a play draws only on a terminal:
  // chafa allocates and frees a work buffer of megabytes for every picture, which glibc would
  // give back to the kernel each time and take page faults for again, a third of a frame's
  // cost. The heap keeps 64 MiB instead. Off a terminal only the window shows, which needs none.
  if (::isatty(STDOUT_FILENO) == 1) {
    constexpr int KeptHeapBytes = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, KeptHeapBytes / 2);
    mallopt(M_TRIM_THRESHOLD, KeptHeapBytes);
  }
#endif
  // Each play on a fresh machine, as a new process would start it: memory, devices, terminal.
  for (bool again = true;;) {
    const int status = Play(options, commandLine.loop, again);
    if (!again) return status;
  }
}
