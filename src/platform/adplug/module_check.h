// Whether a module is one that AdPlug's HSC player can play from start to loop, checked before
// it goes into a data file: the player itself never checks what it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kelvaro::platform {

constexpr size_t HscOrderListOffset = 128 * 12;  // after the instruments
constexpr size_t HscOrderListBytes = 51;
constexpr size_t HscHeadBytes = HscOrderListOffset + HscOrderListBytes;
constexpr size_t HscPatternBytes = 64 * 9 * 2;
constexpr size_t HscMaxPatterns = 50;

// Empty when the module is fine; otherwise what is wrong with it, as one sentence.
std::string CheckHscModule(std::span<const uint8_t> module);

}  // namespace kelvaro::platform
