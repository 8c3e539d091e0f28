// The asset block of any content and any length, and the trailers after it (a tune, the credits),
// through a short run of the intro on the virtual machine with the music engine ticking: loading,
// the fade-in, three frames of the animation, the closing fades and the credits. A block that is
// whole must end the run with status 0, a short one with 100; a trailer's tune that passes the
// check must play without the player reading past its tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "credits/credits_trailer.h"
#include "intro/data_file.h"
#include "intro/intro.h"
#include "intro/trailers.h"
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
  // The bytes before the block are never read; the block and the largest trailers are the
  // fuzzer's, a little past their end.
  std::vector<uint8_t> file(AssetOffset, 0);
  file.insert(file.end(), data,
              data + std::min<size_t>(size, AssetBlockBytes + TuneTrailerMaxBytes +
                                                CreditsTrailerMaxBytes + 64));
  // Each trailer's checksum is made right for whatever payload follows its header, so that the
  // fuzzer reaches the checks of the credits, the module check and the player instead of
  // stopping at the CRC.
  size_t at = DataFileBytes;
  for (int walked = 0; walked < TrailerKindCount; ++walked) {
    const std::span<uint8_t> rest = std::span(file).subspan(std::min(at, file.size()));
    const std::optional<TrailerHeader> header = ParseTrailerHeader(rest);
    if (!header) break;
    const size_t payloadBytes =
        std::min<size_t>(header->payloadBytes, rest.size() - TrailerHeaderBytes);
    const uint32_t crc = TrailerChecksum(rest.subspan(TrailerHeaderBytes, payloadBytes));
    for (int i = 0; i < 4; ++i) rest[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += TrailerHeaderBytes + payloadBytes;
  }
  vm.files["kelvaro.exe"].bytes = std::move(file);
  vm.TypeKeysAtFrame(2, {27});
  const int status = vm.Run([] { StartIntroProcess(); });
  if (status != (size >= AssetBlockBytes ? 0 : 100)) __builtin_trap();
  return 0;
}
