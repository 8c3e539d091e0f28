// The asset block of any content and any length, and the tune trailer after it, through a short
// run of the intro on the virtual machine with the music engine ticking: loading, the fade-in,
// three frames of the animation, the closing fades and the credits. A block that is whole must
// end the run with status 0, a short one with 100; a trailer's tune that passes the check must
// play without the player reading past its tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "intro/data_file.h"
#include "intro/intro.h"
#include "music/tune_trailer.h"
#include "platform/adplug/music_engine.h"
#include "platform/virtual/virtual_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro;
  platform::VirtualMachine vm;
  vm.keepLog = false;
  platform::MusicEngine engine(8000);
  vm.musicEngine = &engine;
  vm.onTimerTick = [&] { engine.Tick(); };
  // The bytes before the block are never read; the block and the largest trailer are the
  // fuzzer's, a little past their end.
  std::vector<uint8_t> file(AssetOffset, 0);
  file.insert(file.end(), data,
              data + std::min<size_t>(
                         size, AssetBlockBytes + TuneTrailerHeaderBytes + TuneModuleMaxBytes + 64));
  // A trailer's checksum is made right for whatever module follows it, so that the fuzzer
  // reaches the module check and the player instead of stopping at the CRC.
  if (file.size() >= DataFileBytes + TuneTrailerHeaderBytes &&
      std::equal(TuneTrailerMagic.begin(), TuneTrailerMagic.end(), file.begin() + DataFileBytes)) {
    const std::vector<uint8_t> module(file.begin() + DataFileBytes + TuneTrailerHeaderBytes,
                                      file.end());
    const std::vector<uint8_t> trailer = EncodeTuneTrailer(module);
    file.resize(DataFileBytes);
    file.insert(file.end(), trailer.begin(), trailer.end());
  }
  vm.files["kelvaro.exe"].bytes = std::move(file);
  vm.TypeKeysAtFrame(2, {27});
  const int status = vm.Run([] { StartIntroProcess(); });
  if (status != (size >= AssetBlockBytes ? 0 : 100)) __builtin_trap();
  return 0;
}
