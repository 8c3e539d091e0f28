#include "state.h"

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
}

}  // namespace kelvaro
