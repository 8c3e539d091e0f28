// The unrotated logo drawn onto the screen for the fade-in.
#pragma once

namespace kelvaro {

constexpr int StaticLogoLeft = 89;
constexpr int StaticLogoTop = 29;

void DrawStaticLogo();

}  // namespace kelvaro
