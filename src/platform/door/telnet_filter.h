// The caller's bytes as keys: telnet's commands and option negotiation (IAC sequences), which a
// board may pass on, taken out, and the NUL a telnet client sends after a carriage return.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvaro::platform::door {

class TelnetFilter {
 public:
  // The bytes of this read that are typed, in order; a sequence split across reads is followed
  // into the next.
  std::string Filter(std::string_view bytes);

 private:
  enum class State : uint8_t { Data, Command, Option, Subnegotiation, SubnegotiationCommand };
  State state_ = State::Data;
  bool afterCarriageReturn_ = false;
};

}  // namespace kelvaro::platform::door
