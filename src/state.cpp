/*
 * Defines the state that the picture, logo, palette and animation code share, and puts it back to
 * its start values. The reset drops the frame pointers without freeing what they point to.
 */
#include "state.h"

#include "credits/credits.h"
#include "credits/credits_trailer.h"
#include "intro/graphics_mode.h"
#include "music/tune_trailer.h"
#include "pc/graphics.h"

namespace kelvaro {

Frame workFrame = nullptr;
Frame backgroundFrame = nullptr;
LogoImage logoImage{};
Palette currentPalette{};
Palette targetPalette{};
IntroState introState{};

void ResetProgramState() {
  workFrame = nullptr;
  backgroundFrame = nullptr;
  logoImage = {};
  currentPalette = {};
  targetPalette = {};
  introState = {};
  ResetGraphicsMode();
  ResetCredits();
  ResetTrailerTune();
  ResetTrailerCredits();
  pc::ResetGraphicsLayer();
}

}  // namespace kelvaro
