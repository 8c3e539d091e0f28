/*
 * Runs the Nuked OPL3 emulator behind AdPlug's Copl interface. Writes are queued in the chip and
 * take effect as update generates samples. The first-bank generator serves until a write goes past
 * 0xff; after that only init brings it back.
 */
#include "platform/opl2/opl2_synth.h"

#include "platform/adplug/synthesiser.h"
#include "platform/opl2/nuked_first_bank.h"

namespace kelvaro::platform {

void Opl2Synth::ChipDeleter::operator()(opl3_chip* chip) const {
  delete chip;
}

Opl2Synth::Opl2Synth(uint32_t sampleRate) : chip_(new opl3_chip()), sampleRate_(sampleRate) {
  OPL3_Reset(chip_.get(), sampleRate_);
  currType = TYPE_OPL2;
}

Opl2Synth::~Opl2Synth() = default;

void Opl2Synth::write(int reg, int val) {
  // Chip 1 with register 0x05 gives 0x105, in the second bank.
  const int address = (currChip << 8) | reg;
  // Anything the emulator could take for the second bank ends the shortcut, queued or not.
  if ((address & ~0xff) != 0) firstBankOnly_ = false;
  OPL3_WriteRegBuffered(chip_.get(), static_cast<Bit16u>(address), static_cast<Bit8u>(val));
}

void Opl2Synth::init() {
  OPL3_Reset(chip_.get(), sampleRate_);
  currChip = 0;
  // Valid again because the reset also clears writes still queued.
  firstBankOnly_ = true;
}

void Opl2Synth::update(short* buf, int samples) {
  // A negative count would turn huge in the unsigned cast. Each sample fills two shorts of buf,
  // left then right.
  if (samples <= 0) return;
  if (firstBankOnly_) {
    KelvaroFirstBankGenerateStream(chip_.get(), buf, static_cast<Bit32u>(samples));
  } else {
    OPL3_GenerateStream(chip_.get(), buf, static_cast<Bit32u>(samples));
  }
}

std::unique_ptr<Copl> MakeSynthesiser(uint32_t sampleRate) {
  return std::make_unique<Opl2Synth>(sampleRate);
}

}  // namespace kelvaro::platform
