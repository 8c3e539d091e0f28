// The PC's user timer tick: the PIT's input clock divided by 65536, about 18.2 times a second.
#pragma once

#include <cstdint>

namespace kelvaro::pc {

constexpr int64_t TimerInputHz = 1193182;
constexpr int64_t TimerTickDivisor = 65536;

}  // namespace kelvaro::pc
