// Entry point on Windows: the intro on the real machine, its pictures carried by the program
// itself. The player's options are the desktop's, but for the terminal's, --escape-after and
// --loop; every other argument is ignored.
#include <windows.h>

#include <string>
#include <string_view>

#include "command_line.h"
#include "intro/intro.h"
#include "platform/process.h"
#include "platform/windows/windows_machine.h"

namespace {

constexpr std::string_view HelpText =
    "Usage: kelvaro.exe [--scale N] [--fullscreen] [--crt] [--volume PERCENT] [--mute]\n"
    "                   [--help | --version]\n"
    "The intro of the Brannoch BBS: an FM tune, a picture in 320x200 with 256 colours, the\n"
    "board's logo turning and drifting through a pulsing zoom, and the credits. The pictures\n"
    "and the tune are inside kelvaro.exe itself; nothing else is needed.\n"
    "\n"
    "Keys:\n"
    "  Escape              ends the animation; the closing fades and the credits follow, and\n"
    "                      the window stays until a key is pressed or it is closed\n"
    "  Alt+Enter, F11      fullscreen on and off\n"
    "  M, +, -             sound off and on, louder, softer\n"
    "  F12, PrintScreen    the screen as shown, saved as kelvaro-NNNN.png (the next free\n"
    "                      number) in your Pictures folder\n"
    "Closing the window ends the intro at once. Started from a console, the last text screen\n"
    "is written there too.\n"
    "\n"
    "Options:\n"
    "  --scale N           the window N times 320x240\n"
    "  --fullscreen        fullscreen from the start\n"
    "  --crt               the picture with a VGA monitor's scanlines\n"
    "  --volume PERCENT    the music this loud (0 to 100)\n"
    "  --mute              the music off until M\n"
    "\n"
    "Data file: %KELVARO_DATA% when it is set, else kelvaro.exe in the current folder (this\n"
    "program's own pictures when that is this program), else this program's own pictures.\n"
    "kelvaro-pack --windows makes a copy of this program with your board's pictures and tune.\n";

// Writes to standard output where the program has one (redirected, or its console).
bool WriteOut(std::string_view text) {
  // The handle the process already has comes first, so redirected output goes to its file or pipe
  // and not to a console.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // Null means the process has no standard output, INVALID_HANDLE_VALUE that the call failed. Only
  // then is the parent's console attached, which fails when the parent has none, as after a
  // double-click.
  if ((output == nullptr || output == INVALID_HANDLE_VALUE) &&
      AttachConsole(ATTACH_PARENT_PROCESS)) {
    // The value in output was read before the attach and is still unusable, so the console's
    // screen buffer is opened by name.
    output = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  }
  // Catches both a failed attach, which leaves output as it was, and a failed open.
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure too, so --help and --version then exit with 1.
  return WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  const kelvaro::CommandLine commandLine = kelvaro::ReadCommandLine({argv + 1, argv + argc});
  // Usage errors exit with 2 whether or not the text could be written. This test comes first, so a
  // faulty command line wins over --help and --version.
  if (!commandLine.error.empty()) {
    WriteOut(kelvaro::UsageErrorText("kelvaro", commandLine.error));
    return 2;
  }
  if (commandLine.help) return WriteOut(HelpText) ? 0 : 1;
  if (commandLine.version) return WriteOut(kelvaro::VersionText()) ? 0 : 1;
  kelvaro::platform::windows::PlayerOptions options;
  options.window = {commandLine.windowScale, commandLine.fullscreen, commandLine.crt};
  options.volumePercent = commandLine.volumePercent;
  options.mute = commandLine.mute;
  // Built only after the early returns, so --help and --version need no machine, and outside the
  // try, so that it outlives the catch of ProcessExit and Linger can still use it.
  kelvaro::platform::windows::RealMachine machine(options);
  // Stays 0 if the intro returns without throwing.
  int status = 0;
  try {
    kelvaro::StartIntroProcess();
  } catch (const kelvaro::platform::ProcessExit& exit) {
    status = exit.status;
  }
  machine.Linger();
  return status;
}
