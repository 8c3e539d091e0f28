// The asset block of any content and any length, through a short run of the intro on the
// virtual machine: loading, the fade-in, three frames of the animation, the closing fades and
// the credits. A block that is whole must end the run with status 0, a short one with 100.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "intro/data_file.h"
#include "intro/intro.h"
#include "platform/virtual/virtual_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro;
  platform::VirtualMachine vm;
  vm.keepLog = false;
  // The bytes before the block are never read; the block is the fuzzer's, a little past its end.
  std::vector<uint8_t> file(AssetOffset, 0);
  file.insert(file.end(), data, data + std::min<size_t>(size, AssetBlockBytes + 64));
  vm.files["kelvaro.exe"].bytes = std::move(file);
  vm.TypeKeysAtFrame(2, {27});
  const int status = vm.Run([] { StartIntroProcess(); });
  if (status != (size >= AssetBlockBytes ? 0 : 100)) __builtin_trap();
  return 0;
}
