// The unrotated logo drawn onto the screen for the fade-in.
#pragma once

constexpr int StaticLogoLeft = 89;
constexpr int StaticLogoTop = 29;

void DrawStaticLogo();
