// The terminal sequences around the picture: graphics mode is the alternate screen with the
// cursor hidden, text mode the normal screen as the user left it.
#pragma once

#include <string_view>

namespace kelvaro::platform::chafa {

// To the alternate screen (the normal one is kept aside), cursor hidden, colours reset, cleared.
constexpr std::string_view EnterPictureScreen = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
// Colours reset and cursor shown, back to the normal screen and its cursor position.
constexpr std::string_view LeavePictureScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";
// A blank alternate screen, after a resize.
constexpr std::string_view ClearPictureScreen = "\x1b[0m\x1b[H\x1b[2J";
// Frees every kitty image, placed or not.
constexpr std::string_view KittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";
// Cancels a sequence cut short (a picture that could not be finished), so that what follows
// is read as text and sequences again.
constexpr std::string_view CancelSequence = "\x18";

}  // namespace kelvaro::platform::chafa
