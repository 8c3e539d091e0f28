// The OPL synthesiser of the builds that compile AdPlug from its sources: AdPlug's Nuked OPL3
// emulator, as its CNemuopl drives it, that leaves out the chip's second register bank until a
// register there is written. The samples are the library's, bit for bit.
#pragma once

#include <adplug/opl.h>

#include <cstdint>
#include <memory>

typedef struct _opl3_chip opl3_chip;

namespace kelvaro::platform {

class Opl2Synth : public Copl {
 public:
  explicit Opl2Synth(uint32_t sampleRate);
  ~Opl2Synth() override;
  Opl2Synth(const Opl2Synth&) = delete;
  Opl2Synth& operator=(const Opl2Synth&) = delete;

  // Copl, as CNemuopl has it: writes go through the emulator's write buffer.
  void write(int reg, int val) override;
  void init() override;
  void update(short* buf, int samples) override;

  // True until a register of the second bank is written (a reset makes it true again): the
  // samples come from the first bank's slots and channels alone.
  bool FirstBankOnly() const { return firstBankOnly_; }

 private:
  struct ChipDeleter {
    void operator()(opl3_chip* chip) const;
  };
  std::unique_ptr<opl3_chip, ChipDeleter> chip_;
  uint32_t sampleRate_;
  bool firstBankOnly_ = true;
};

}  // namespace kelvaro::platform
