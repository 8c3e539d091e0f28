// Entry point: the intro on the real machine. Only --help, --version and --terminal are looked at.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "intro/intro.h"
#include "platform/desktop/desktop_machine.h"
#include "platform/posix/data_file_lookup.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // Before anything is opened: the data file must never take the number of standard output.
  kelvaro::platform::OpenClosedStandardDescriptors();
  const kelvaro::CommandLine commandLine = kelvaro::ReadCommandLine({argv + 1, argv + argc});
  if (commandLine.help || commandLine.version) {
    const std::string text =
        commandLine.help
            ? kelvaro::HelpText(kelvaro::platform::DataFilePlacesOfThisProcess().installed)
            : kelvaro::VersionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  try {
    using kelvaro::platform::desktop::DisplayWish;
    const kelvaro::platform::desktop::RealMachine machine(
        commandLine.terminal ? DisplayWish::Terminal : DisplayWish::Window);
    kelvaro::StartIntroProcess();
  } catch (const kelvaro::platform::ProcessExit& exit) {
    // The machine is shut down by now: the unwinding destroyed it on the way here.
    return exit.status;
  }
  return 0;
}
