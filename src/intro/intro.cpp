#include "intro/intro.h"

#include <cstring>

#include "credits/credits.h"
#include "intro/asset_block.h"
#include "intro/failure_report.h"
#include "intro/graphics_mode.h"
#include "logo/logo.h"
#include "music/music.h"
#include "music/tune_trailer.h"
#include "palette/palette.h"
#include "palette/static_logo.h"
#include "pc/vga.h"
#include "platform/machine.h"
#include "state.h"
#include "zoom/zoom.h"

namespace kelvaro {

namespace {

void AllocateFrames() {
  workFrame = platform::memory().Allocate(FrameBytes);
  if (workFrame == nullptr) {
    ReportFailure(platform::DosError::OutOfMemory, FailureSite::AllocateWorkFrame);
  }
  backgroundFrame = platform::memory().Allocate(FrameBytes);
  if (backgroundFrame == nullptr) {
    ReportFailure(platform::DosError::OutOfMemory, FailureSite::AllocateBackgroundFrame);
  }
}

// One frame of the animation. Its only contact with the host is the key poll: that is where the
// real machine presents the screen and waits for the next display slot (see platform/keyboard.h).
void RunFrame() {
  std::memcpy(workFrame, backgroundFrame, FrameBytes);
  DrawRotatedLogo();
  ZoomBlit();
  StepLogoMotion();
  PollKeyboard();
  StepZoom();
  StepLogoAngle();
}

}  // namespace

void StartAnimation() {
  introState.zoomShrinking = 0;
  introState.angle = 0;
  introState.zoomLevel = 0;
  introState.velocityX = 1;
  introState.velocityY = 1;
  introState.centerX = 160;
  introState.centerY = 100;
}

void PollKeyboard() {
  if (platform::keyboard().KeyPressed()) introState.lastKey = platform::keyboard().ReadKey();
}

void RunIntro() {
  auto& console = platform::console();
  auto& clock = platform::clock();

  // Start-up, in text mode: everything that can fail happens here, with nothing to undo.
  console.DisableBreak();
  BuildZoomOffsetTable();
  console.ClearScreen();
  AllocateFrames();
  BuildZoomWidthTable();
  LoadAssetBlock();
  BuildTexCoordTable();
  EnterGraphicsMode();

  // Fade-in.
  // The player plays from its own tick and keeps the tick to itself.
  StartMusic(ChosenTune(), MusicPolling::Off, MusicChaining::Off);
  SetBlackPalette();
  std::memcpy(platform::vga().ScreenMemory(), backgroundFrame, FrameBytes);
  DrawStaticLogo();
  FadeIn();
  clock.Delay(PauseAfterFadeInMs);
  StartAnimation();

  // The test comes after the whole frame: at least one frame is always drawn.
  do {
    RunFrame();
  } while (introState.lastKey != EscapeKey);

  // Closing.
  FadeOutMusic();
  FadeToWhite();
  FadeToBlack();
  LeaveGraphicsMode();
  clock.Delay(PauseAfterTextModeMs);
  StopMusic();
  ShowCredits();
  platform::ExitProcess(0);
}

void StartIntroProcess() {
  ResetProgramState();
  RunIntro();
}

}  // namespace kelvaro
