#include "logo/logo.h"
#include "state.h"

namespace kelvaro {

void StepLogoMotion() {
  introState.centerX = static_cast<int16_t>(introState.centerX + introState.velocityX);
  introState.centerY = static_cast<int16_t>(introState.centerY + introState.velocityY);
  // Only the velocity turns: the centre overshoots each bound by one pixel for one frame.
  if (introState.centerX > 200) introState.velocityX = -1;
  if (introState.centerX < 120) introState.velocityX = 1;
  if (introState.centerY > 120) introState.velocityY = -1;
  if (introState.centerY < 80) introState.velocityY = 1;
}

void StepLogoAngle() {
  // Wraps from 32766 to -32768; the rasteriser's own wrap of angle + 45 makes the 14-degree
  // turn back at frame 16362.
  introState.angle = static_cast<int16_t>(introState.angle + 2);
}

}  // namespace kelvaro
