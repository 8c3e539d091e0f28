/* Nuked OPL3 as AdPlug ships it, compiled here rather than on its own so that a generate for a
   chip whose second register bank was never written can sit beside it and use its steps. */
#include <adplug/nukedopl.c>

#include "platform/opl2/nuked_first_bank.h"

/* A slot whose envelope is off is attenuated by at least 0x1ff, past anything the exponent
   table shows: its output is 0, or -1 in the negative half of waveform 0, the only one with a
   sign among the four that OPL2 mode allows (the others need 0x105, in the second bank). Its
   envelope step would change nothing but the attenuation, which only the output reads; a slot
   that goes off in this sample's step was at 0x1ff already. Its phase and feedback run on. */
static Bit16s FirstBankSilentOutput(opl3_slot* slot, Bit16u phase) {
  return (slot->reg_wf == 0 && (phase & 0x200)) ? -1 : 0;
}

static void FirstBankEnvelopeCalc(opl3_slot* slot) {
  if (slot->eg_gen != envelope_gen_num_off) {
    OPL3_EnvelopeCalc(slot);
  }
}

static void FirstBankSlotGenerate(opl3_slot* slot) {
  if (slot->eg_gen == envelope_gen_num_off) {
    slot->out = FirstBankSilentOutput(slot, (Bit16u)(slot->pg_phase >> 9) + *slot->mod);
  } else {
    OPL3_SlotGenerate(slot);
  }
}

/* Slots first..first+2 of the drums' range: their feedback, phase and envelope, then their
   waveforms, or the drums' in rhythm mode. The drums' slots take their phases from each other:
   in rhythm mode they run as the library has them. */
static void DrumRangeGenerate(opl3_chip* chip, Bit8u first, Bit8u rhythm,
                              void (*generateRhythm)(opl3_chip*)) {
  Bit8u ii;
  for (ii = first; ii < first + 3; ii++) {
    OPL3_SlotCalcFB(&chip->slot[ii]);
    OPL3_PhaseGenerate(&chip->slot[ii]);
    if (rhythm) {
      OPL3_EnvelopeCalc(&chip->slot[ii]);
    } else {
      FirstBankEnvelopeCalc(&chip->slot[ii]);
    }
  }
  if (rhythm) {
    generateRhythm(chip);
  } else {
    for (ii = first; ii < first + 3; ii++) FirstBankSlotGenerate(&chip->slot[ii]);
  }
}

/* The first bank's channels summed for one side (right: the chb mask, else cha). */
static Bit32s FirstBankMix(opl3_chip* chip, int right) {
  Bit8u ii;
  Bit8u jj;
  Bit16s accm;
  Bit32s sum = 0;
  for (ii = 0; ii < 9; ii++) {
    accm = 0;
    for (jj = 0; jj < 4; jj++) {
      accm += *chip->channel[ii].out[jj];
    }
    sum += (Bit16s)(accm & (right ? chip->channel[ii].chb : chip->channel[ii].cha));
  }
  return sum;
}

/* OPL3_Generate with slots 18..35 and channels 9..17 left out. After a reset they hold f_num 0,
   a phase of 0 and a released envelope at 0x1ff until a register of their bank is written:
   every slot's output and feedback stays 0, so they add 0 to both sums and never change. The
   order is the library's: the left sum is taken before slots 15..17 run, the right one after,
   and the right output is the previous sample's sum. */
static void FirstBankGenerate(opl3_chip* chip, Bit16s* buf) {
  Bit8u ii;
  Bit8u rhythm = chip->rhy & 0x20;

  buf[1] = OPL3_ClipSample(chip->mixbuff[1]);

  for (ii = 0; ii < 12; ii++) {
    OPL3_SlotCalcFB(&chip->slot[ii]);
    OPL3_PhaseGenerate(&chip->slot[ii]);
    FirstBankEnvelopeCalc(&chip->slot[ii]);
    FirstBankSlotGenerate(&chip->slot[ii]);
  }
  DrumRangeGenerate(chip, 12, rhythm, OPL3_GenerateRhythm1);
  chip->mixbuff[0] = FirstBankMix(chip, 0);
  DrumRangeGenerate(chip, 15, rhythm, OPL3_GenerateRhythm2);
  buf[0] = OPL3_ClipSample(chip->mixbuff[0]);
  chip->mixbuff[1] = FirstBankMix(chip, 1);

  /* The chip-wide steps after the slots, as the library takes them. */
  OPL3_NoiseGenerate(chip);

  if ((chip->timer & 0x3f) == 0x3f) {
    chip->tremolopos = (chip->tremolopos + 1) % 210;
  }
  if (chip->tremolopos < 105) {
    chip->tremolo = chip->tremolopos >> chip->tremoloshift;
  } else {
    chip->tremolo = (210 - chip->tremolopos) >> chip->tremoloshift;
  }

  if ((chip->timer & 0x3ff) == 0x3ff) {
    chip->vibpos = (chip->vibpos + 1) & 7;
  }

  chip->timer++;

  while (chip->writebuf[chip->writebuf_cur].time <= chip->writebuf_samplecnt) {
    if (!(chip->writebuf[chip->writebuf_cur].reg & 0x200)) {
      break;
    }
    chip->writebuf[chip->writebuf_cur].reg &= 0x1ff;
    OPL3_WriteReg(chip, chip->writebuf[chip->writebuf_cur].reg,
                  chip->writebuf[chip->writebuf_cur].data);
    chip->writebuf_cur = (chip->writebuf_cur + 1) % OPL_WRITEBUF_SIZE;
  }
  chip->writebuf_samplecnt++;
}

void KelvaroFirstBankGenerateStream(opl3_chip* chip, Bit16s* sndptr, Bit32u numsamples) {
  Bit32u i;
  Bit16s* buf;

  /* OPL3_GenerateResampled and OPL3_GenerateStream around it. */
  for (i = 0; i < numsamples; i++) {
    buf = sndptr + 2 * i;
    while (chip->samplecnt >= chip->rateratio) {
      chip->oldsamples[0] = chip->samples[0];
      chip->oldsamples[1] = chip->samples[1];
      FirstBankGenerate(chip, chip->samples);
      chip->samplecnt -= chip->rateratio;
    }
    buf[0] = (Bit16s)((chip->oldsamples[0] * (chip->rateratio - chip->samplecnt) +
                       chip->samples[0] * chip->samplecnt) /
                      chip->rateratio);
    buf[1] = (Bit16s)((chip->oldsamples[1] * (chip->rateratio - chip->samplecnt) +
                       chip->samples[1] * chip->samplecnt) /
                      chip->rateratio);
    chip->samplecnt += 1 << RSM_FRAC;
  }
}
