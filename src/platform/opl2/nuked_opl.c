/* Nuked OPL3 as AdPlug ships it, compiled here rather than on its own so that a generate for a
   chip whose second register bank was never written can sit beside it and use its steps. */
#include <adplug/nukedopl.c>

#include "platform/opl2/nuked_first_bank.h"

/* OPL3_Generate with slots 18..35 and channels 9..17 left out. After a reset they hold f_num 0,
   a phase of 0 and a released envelope at 0x1ff until a register of their bank is written:
   every slot's output and feedback stays 0, so they add 0 to both sums and never change. The
   order is the library's: the left sum is taken before slots 15..17 run, the right one after,
   and the right output is the previous sample's sum. */
static void FirstBankGenerate(opl3_chip* chip, Bit16s* buf) {
  Bit8u ii;
  Bit8u jj;
  Bit16s accm;

  buf[1] = OPL3_ClipSample(chip->mixbuff[1]);

  for (ii = 0; ii < 12; ii++) {
    OPL3_SlotCalcFB(&chip->slot[ii]);
    OPL3_PhaseGenerate(&chip->slot[ii]);
    OPL3_EnvelopeCalc(&chip->slot[ii]);
    OPL3_SlotGenerate(&chip->slot[ii]);
  }

  for (ii = 12; ii < 15; ii++) {
    OPL3_SlotCalcFB(&chip->slot[ii]);
    OPL3_PhaseGenerate(&chip->slot[ii]);
    OPL3_EnvelopeCalc(&chip->slot[ii]);
  }

  if (chip->rhy & 0x20) {
    OPL3_GenerateRhythm1(chip);
  } else {
    OPL3_SlotGenerate(&chip->slot[12]);
    OPL3_SlotGenerate(&chip->slot[13]);
    OPL3_SlotGenerate(&chip->slot[14]);
  }

  chip->mixbuff[0] = 0;
  for (ii = 0; ii < 9; ii++) {
    accm = 0;
    for (jj = 0; jj < 4; jj++) {
      accm += *chip->channel[ii].out[jj];
    }
    chip->mixbuff[0] += (Bit16s)(accm & chip->channel[ii].cha);
  }

  for (ii = 15; ii < 18; ii++) {
    OPL3_SlotCalcFB(&chip->slot[ii]);
    OPL3_PhaseGenerate(&chip->slot[ii]);
    OPL3_EnvelopeCalc(&chip->slot[ii]);
  }

  if (chip->rhy & 0x20) {
    OPL3_GenerateRhythm2(chip);
  } else {
    OPL3_SlotGenerate(&chip->slot[15]);
    OPL3_SlotGenerate(&chip->slot[16]);
    OPL3_SlotGenerate(&chip->slot[17]);
  }

  buf[0] = OPL3_ClipSample(chip->mixbuff[0]);

  chip->mixbuff[1] = 0;
  for (ii = 0; ii < 9; ii++) {
    accm = 0;
    for (jj = 0; jj < 4; jj++) {
      accm += *chip->channel[ii].out[jj];
    }
    chip->mixbuff[1] += (Bit16s)(accm & chip->channel[ii].chb);
  }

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
