/*
 * Runs each byte through a small state machine that keeps what was typed and drops telnet's
 * commands. The state and the carriage return flag are members, so a sequence cut off by the end
 * of one read goes on in the next call.
 */
#include "platform/door/telnet_filter.h"

namespace kelvaro::platform::door {

namespace {

constexpr uint8_t Iac = 255;
constexpr uint8_t SubnegotiationBegin = 250;
constexpr uint8_t SubnegotiationEnd = 240;
constexpr uint8_t Will = 251;  // WILL, WONT, DO and DONT (251-254) take an option byte
constexpr uint8_t CarriageReturn = 13;

}  // namespace

std::string TelnetFilter::Filter(std::string_view bytes) {
  std::string typed;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    switch (state_) {
      case State::Data:
        if (b == Iac) {
          state_ = State::Command;
          continue;
        }
        // 13 0 gives 13 alone; clearing the flag lets a second NUL through.
        if (b == 0 && afterCarriageReturn_) {
          afterCarriageReturn_ = false;
          continue;
        }
        afterCarriageReturn_ = b == CarriageReturn;
        typed += c;
        continue;
      case State::Command:
        if (b == Iac) {
          // A doubled IAC is the byte 255 itself.
          typed += c;
          state_ = State::Data;
        } else if (b == SubnegotiationBegin) {
          state_ = State::Subnegotiation;
        } else if (b >= Will) {
          // 255 251 1 is dropped whole: the 1 is taken in Option, whatever its value.
          state_ = State::Option;
        } else {
          state_ = State::Data;
        }
        afterCarriageReturn_ = false;
        continue;
      case State::Option:
        state_ = State::Data;
        continue;
      case State::Subnegotiation:
        if (b == Iac) state_ = State::SubnegotiationCommand;
        continue;
      case State::SubnegotiationCommand:
        // A doubled 255 in here returns to the subnegotiation instead of ending it.
        state_ = b == SubnegotiationEnd ? State::Data : State::Subnegotiation;
        continue;
    }
  }
  return typed;
}

}  // namespace kelvaro::platform::door
