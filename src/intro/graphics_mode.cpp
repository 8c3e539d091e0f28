/*
 * Installs and registers the 256-colour driver, then starts graphics; a failed registration is
 * printed to the console and ends the process with status 1.
 */
#include "intro/graphics_mode.h"

#include "pc/graphics.h"
#include "platform/machine.h"

namespace kelvaro {

int16_t graphDriver = 0;
int16_t graphMode = 0;

int16_t DetectSvgaMode() {
  return 0;
}

void RegisterSvgaDriver() {
  if (pc::GraphicsRegisterDriver(SvgaDriverImage) < 0) {
    auto& console = platform::console();
    console.Write("ERROR REGISTERING DRIVER: ");
    console.Write(pc::GraphicsErrorText(pc::GraphicsResult()));
    console.WriteLine();
    platform::ExitProcess(1);
  }
}

void EnterGraphicsMode() {
  // The name must be installed first: registration accepts only images of installed drivers.
  graphDriver = pc::GraphicsInstallDriver("SVGA256", DetectSvgaMode);
  RegisterSvgaDriver();
  // Overwrites the number the installation returned, so GraphicsInit is asked to detect instead of
  // being given that driver.
  graphDriver = 0;  // detect
  pc::GraphicsInit(graphDriver, graphMode, "");
}

void LeaveGraphicsMode() {
  pc::GraphicsClose();
}

void ResetGraphicsMode() {
  graphDriver = 0;
  graphMode = 0;
}

}  // namespace kelvaro
