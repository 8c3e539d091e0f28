/* What nuked_opl.c adds to the library's emulator. */
#ifndef KELVARO_PLATFORM_OPL2_NUKED_FIRST_BANK_H
#define KELVARO_PLATFORM_OPL2_NUKED_FIRST_BANK_H

#ifdef __cplusplus
extern "C" {
#endif

#include <adplug/nukedopl.h>

/* OPL3_GenerateStream, sample for sample, for a chip that has had no register of its second
   bank (0x100-0x1FF) written since its OPL3_Reset, none queued included. */
void KelvaroFirstBankGenerateStream(opl3_chip* chip, Bit16s* sndptr, Bit32u numsamples);

#ifdef __cplusplus
}
#endif

#endif
