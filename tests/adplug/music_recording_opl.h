// A synthesiser that makes no sound but keeps every register write, stamped with the tick
// during which it came, and the register file as the writes left it.
#pragma once

#include <adplug/opl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kelvaro::testing_support {

class RecordingOpl : public Copl {
 public:
  struct Write {
    uint64_t tick;  // 0 = before the first tick
    int reg;
    int value;
    bool operator==(const Write&) const = default;
  };
  static constexpr int Reset = -1;  // a Write with this reg stands for init()

  void write(int reg, int val) override {
    writes.push_back({tick, reg, val});
    registers.at(reg) = static_cast<uint8_t>(val);
  }
  void init() override {
    writes.push_back({tick, Reset, 0});
    registers.fill(0);
  }
  void update(short* buf, int samples) override {
    for (int i = 0; i < 2 * samples; ++i) buf[i] = 0;
    frames += static_cast<uint64_t>(samples);
  }

  // The writes of one tick.
  std::vector<Write> During(uint64_t t) const {
    std::vector<Write> out;
    for (const auto& w : writes) {
      if (w.tick == t) out.push_back(w);
    }
    return out;
  }

  uint64_t tick = 0;  // set by the test as it runs the ticks
  uint64_t frames = 0;
  std::vector<Write> writes;
  std::array<uint8_t, 256> registers{};
};

}  // namespace kelvaro::testing_support
