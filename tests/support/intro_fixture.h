// Runs the real intro on the virtual machine with a synthetic data file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "intro/asset_block.h"
#include "intro/data_file.h"
#include "intro/intro.h"
#include "platform/virtual/virtual_machine.h"
#include "state.h"

namespace kelvaro::testing_support {

// A data file of the given size: offset-dependent bytes, so that every read is checkable.
inline std::vector<uint8_t> MakeDataFile(size_t size = DataFileBytes) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// LoadAssetBlock alone on the machine, into fresh program state with `picture` as
// backgroundFrame; the run's exit status.
inline int LoadAssetBlockOn(platform::VirtualMachine& vm, std::vector<uint8_t>& picture) {
  picture.assign(FrameBytes, 0);
  return vm.Run([&] {
    ResetProgramState();
    backgroundFrame = picture.data();
    LoadAssetBlock();
  });
}

inline int RunIntroOn(platform::VirtualMachine& vm) {
  return vm.Run([] { StartIntroProcess(); });
}

// The log without the lines a test is not about.
inline std::vector<std::string> LogWithout(const std::vector<std::string>& log,
                                           const std::vector<std::string>& prefixes) {
  std::vector<std::string> kept;
  for (const auto& line : log) {
    bool drop = false;
    for (const auto& prefix : prefixes) drop = drop || line.rfind(prefix, 0) == 0;
    if (!drop) kept.push_back(line);
  }
  return kept;
}

}  // namespace kelvaro::testing_support
