// Screens of the real intro as the terminal display is handed them: loop frames of the
// animation and the passes of the fades to white and to black, from a run on the virtual
// machine with the data file the build makes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "pc/vga.h"
#include "platform/virtual/virtual_machine.h"

namespace kelvaro::testing_support {

struct ScreenShot {
  std::vector<uint8_t> screen;  // 64000 bytes
  pc::VgaDac dac;
};

struct IntroScreens {
  std::vector<ScreenShot> animation;
  std::vector<ScreenShot> fades;
};

inline pc::VgaDac DacWith(const std::array<uint8_t, 768>& table) {
  pc::VgaDac dac;
  dac.Write(pc::VgaPort::DacWriteIndex, 0);
  for (const uint8_t component : table) dac.Write(pc::VgaPort::DacData, component);
  return dac;
}

// Runs the intro for `frames` loop frames, then Escape; empty when the data file is missing.
inline IntroScreens CaptureIntroScreens(const std::string& dataFile, int frames) {
  IntroScreens screens;
  std::ifstream in(dataFile, std::ios::binary);
  if (!in) return screens;
  platform::VirtualMachine vm;
  vm.files["kelvaro.exe"].bytes.assign(std::istreambuf_iterator<char>(in), {});
  vm.TypeKeysAtFrame(frames - 1, {27});
  vm.onFrame = [&](int) {
    const uint8_t* memory = vm.vga().ScreenMemory();
    screens.animation.push_back({{memory, memory + 64000}, vm.vga().Dac()});
  };
  vm.Run([] { StartIntroProcess(); });
  // The closing's two fades are the last 128 uploads; the screen stays the last frame's.
  const size_t uploads = vm.uploads.size();
  for (size_t i = uploads >= 128 ? uploads - 128 : 0; i < uploads; ++i) {
    screens.fades.push_back({screens.animation.back().screen, DacWith(vm.uploads[i])});
  }
  return screens;
}

}  // namespace kelvaro::testing_support
