// Frames, a logo and a bare display for testing the drawing steps without running the intro.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "logo/logo.h"
#include "pc/vga.h"
#include "platform/machine.h"
#include "state.h"
#include "zoom/zoom.h"

namespace kelvaro::testing_support {

// Logo colours stay below 128 and the background's at or above, so that no logo pixel matches
// the background pixel it covers unless a test asks for it.
inline uint8_t PatternTexel(int u, int v) {
  if ((u / 9 + v / 11) % 5 == 0 || (u * v) % 17 == 3) return 0;
  return static_cast<uint8_t>(1 + (u * 7 + v * 13) % 127);
}

inline uint8_t PatternBackground(int offset) {
  return static_cast<uint8_t>(128 + (offset * 31 + offset / ScreenWidth) % 128);
}

// "none", or the first pixel where two pictures of 320-byte lines differ.
inline std::string FirstDifference(const uint8_t* got, const uint8_t* want, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    if (got[i] != want[i]) {
      return "pixel (" + std::to_string(i % ScreenWidth) + ", " + std::to_string(i / ScreenWidth) +
             "): got " + std::to_string(got[i]) + ", want " + std::to_string(want[i]);
    }
  }
  return "none";
}
inline std::string FirstDifference(const std::vector<uint8_t>& got,
                                   const std::vector<uint8_t>& want) {
  if (got.size() != want.size()) return "sizes differ";
  return FirstDifference(got.data(), want.data(), static_cast<int>(got.size()));
}

// Owns two heap frames of exactly 64000 bytes (so the sanitizers see any stray access) and a
// bare display, and points the program state at them.
class Canvas {
 public:
  Canvas() : work_(new uint8_t[FrameBytes]), background_(new uint8_t[FrameBytes]) {
    ResetProgramState();
    workFrame = work_.get();
    backgroundFrame = background_.get();
    platform::Machine machine;
    machine.vga = &vga_;
    platform::AttachMachine(machine);
    BuildTexCoordTable();
    BuildZoomOffsetTable();
    BuildZoomWidthTable();
  }
  ~Canvas() {
    platform::AttachMachine(platform::Machine{});
    workFrame = nullptr;
    backgroundFrame = nullptr;
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void PatternLogo() {
    for (int u = 0; u < LogoSize; ++u)
      for (int v = 0; v < LogoSize; ++v) logoImage[u * LogoSize + v] = PatternTexel(u, v);
  }
  void PatternBackgroundFrame() {
    for (int i = 0; i < FrameBytes; ++i) backgroundFrame[i] = PatternBackground(i);
  }
  void CopyBackgroundToWork() {
    std::copy(backgroundFrame, backgroundFrame + FrameBytes, workFrame);
  }

  std::vector<uint8_t> Work() const { return {workFrame, workFrame + FrameBytes}; }
  std::vector<uint8_t> Background() const {
    return {backgroundFrame, backgroundFrame + FrameBytes};
  }
  uint8_t* Screen() { return vga_.ScreenMemory(); }
  pc::Vga& vga() { return vga_; }

 private:
  std::unique_ptr<uint8_t[]> work_;
  std::unique_ptr<uint8_t[]> background_;
  pc::Vga vga_;
};

}  // namespace kelvaro::testing_support
