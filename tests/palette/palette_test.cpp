/*
 * Checks the palette fades and the palette upload on a virtual VGA. The fade tests set the global
 * currentPalette and targetPalette, run the fades inside vm.Run, and compare the recorded uploads
 * and the final state with values worked out separately. The upload tests look at the port writes
 * and at the table the DAC ends up with. Since the palettes are shared globals, each fade test
 * sets its own before the first fade.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "palette/palette.h"
#include "platform/virtual/virtual_machine.h"
#include "state.h"

namespace kelvaro {

namespace {

// Values run from 0 to 63 and start over. Two offsets give components on either side of each
// other: Ramp(10) has 10 where Ramp(0) has 0 in component 0, but 0 where it has 54 in component
// 54.
Palette Ramp(int offset) {
  Palette p{};
  for (int i = 0; i < PaletteBytes; ++i) p[i] = static_cast<uint8_t>((i + offset) % 64);
  return p;
}

Palette Filled(uint8_t value) {
  Palette p{};
  p.fill(value);
  return p;
}

// The DAC keeps six bits of what it is given.
Palette AsTheDacHoldsIt(Palette p) {
  for (auto& c : p) c &= 0x3F;
  return p;
}

struct FadeCase {
  const char* what;
  Palette start;
  Palette target;
  void (*fade)();
  // A component after the given number of passes, from its start and target.
  int (*after)(int start, int target, int passes);
};

// A component below its target climbs one per pass and stops there, so 40 towards 63 is 63 after
// 30 passes; one at or above it keeps its start.
int Rising(int start, int target, int passes) {
  return start < target ? std::min(start + passes, target) : start;
}
int Falling(int start, int, int passes) {
  return std::max(start - passes, 0);
}

TEST(Fades, EveryPassMovesEachComponentOneUnitThenWaitsThenUploads) {
  Palette withHighBytes = Ramp(0);
  // From 0, 64 passes bring this component to 64 and not to 70. The DAC keeps 64 & 0x3F = 0 of
  // that, while currentPalette holds the full 64.
  withHighBytes[5] = 70;  // above the 6-bit range: stepped like any byte
  withHighBytes[6] = 255;
  const FadeCase cases[] = {
      {"FadeIn from black to the picture's palette", Filled(0), Ramp(0), FadeIn, Rising},
      {"FadeIn with nothing to do still runs 64 passes", Ramp(3), Ramp(3), FadeIn, Rising},
      {"FadeIn never lowers a component above its target", Ramp(10), Ramp(0), FadeIn, Rising},
      {"FadeIn steps bytes above 63 unclamped", Filled(0), withHighBytes, FadeIn, Rising},
      {"FadeToWhite from the picture's palette, not from black", Ramp(7), Filled(63), FadeToWhite,
       Rising},
      {"FadeToBlack from white", Filled(63), Filled(63), FadeToBlack, Falling},
      {"FadeToBlack ignores the target", Ramp(20), Ramp(40), FadeToBlack, Falling},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::VirtualMachine vm;
    vm.Run([&c] {
      currentPalette = c.start;
      targetPalette = c.target;
      c.fade();
    });
    // Each pass waits before it uploads, and all 64 passes run even when the palette reached its
    // target earlier.
    std::vector<std::string> expectedLog;
    for (int pass = 0; pass < FadePassCount; ++pass) {
      expectedLog.push_back("wait 30");
      expectedLog.push_back("upload");
    }
    expectedLog.push_back("returned");
    EXPECT_EQ(vm.log, expectedLog);
    ASSERT_EQ(vm.uploads.size(), 64u);
    for (int pass = 1; pass <= FadePassCount; ++pass) {
      Palette expected{};
      // Worked out from the start and not from the pass before, so a wrong step in the fade cannot
      // carry into the expected values.
      for (int i = 0; i < PaletteBytes; ++i)
        expected[i] = static_cast<uint8_t>(c.after(c.start[i], c.target[i], pass));
      ASSERT_EQ(vm.uploads[pass - 1], AsTheDacHoldsIt(expected)) << "after pass " << pass;
      if (pass == FadePassCount) {
        EXPECT_EQ(currentPalette, expected) << "state after the fade";
      }
    }
    EXPECT_EQ(targetPalette, c.target) << "the target is only read";
  }
}

TEST(Fades, FullSequenceReachesEachStateAndBlackNeverFlickers) {
  Palette picture = Ramp(0);
  // Ramp(0) has 1 and 2 in components 1 and 2, so they are cleared to make the whole entry black.
  picture[0] = picture[1] = picture[2] = 0;  // entry 0 black
  picture[3] = 63;
  platform::VirtualMachine vm;
  std::vector<Palette> states;
  vm.Run([&] {
    targetPalette = picture;
    SetBlackPalette();
    states.push_back(currentPalette);
    FadeIn();
    states.push_back(currentPalette);
    FadeToWhite();
    states.push_back(currentPalette);
    FadeToBlack();
    states.push_back(currentPalette);
  });
  EXPECT_EQ(states[0], Filled(0)) << "after SetBlackPalette";
  EXPECT_EQ(states[1], picture) << "after FadeIn";
  EXPECT_EQ(states[2], Filled(63)) << "after FadeToWhite, which sets its own white target";
  EXPECT_EQ(states[3], Filled(0)) << "after FadeToBlack";
  ASSERT_EQ(vm.uploads.size(), 1u + 3 * 64);
  // The upload of pass p (from 1) of fade f: 0 FadeIn, 1 FadeToWhite, 2 FadeToBlack.
  const auto upload = [&vm](int fade, int pass) { return vm.uploads[fade * 64 + pass]; };
  EXPECT_EQ(vm.uploads[0], Filled(0)) << "the blackout is uploaded at once";
  for (int pass = 1; pass <= 64; ++pass) {
    const Palette shown = upload(0, pass);
    ASSERT_EQ(shown[0] | shown[1] | shown[2], 0) << "entry 0 rose in fade-in pass " << pass;
  }
  EXPECT_EQ(upload(0, 62)[3], 62) << "a target of 63 is not reached before pass 63";
  EXPECT_EQ(upload(0, 63)[3], 63) << "pass 63";
  EXPECT_EQ(upload(0, 64), upload(0, 63)) << "pass 64 uploads an unchanged palette";
  EXPECT_EQ(upload(1, 62)[0], 62) << "a black component is one short of white before pass 63";
  EXPECT_EQ(upload(1, 63), Filled(63)) << "white after pass 63 of FadeToWhite";
  EXPECT_EQ(upload(2, 62), Filled(1)) << "one unit left before pass 63 of FadeToBlack";
  EXPECT_EQ(upload(2, 63), Filled(0)) << "black after pass 63 of FadeToBlack";
}

TEST(UploadPalette, WritesTheMaskTheIndexAndAll768BytesInOrder) {
  platform::VirtualMachine vm;
  const Palette palette = Ramp(5);
  vm.Run([&] {
    // Leave the DAC somewhere in the middle of an entry, with a narrow mask.
    platform::vga().OutPortByte(pc::VgaPort::DacPixelMask, 0x0F);
    platform::vga().OutPortByte(pc::VgaPort::DacWriteIndex, 100);
    platform::vga().OutPortByte(pc::VgaPort::DacData, 1);
    // Clears the log only; the DAC still stands at the second component of entry 100, so the
    // upload must set the index itself.
    vm.portWrites.clear();
    UploadPalette(palette);
  });
  std::vector<std::pair<uint16_t, uint8_t>> expected = {{0x3C6, 0xFF}, {0x3C8, 0}};
  for (uint8_t c : palette) expected.emplace_back(0x3C9, c);
  EXPECT_EQ(vm.portWrites, expected);
  EXPECT_EQ(vm.vga().Dac().Table(), palette);
  EXPECT_EQ(vm.vga().Dac().PixelMask(), 0xFF);
}

// Changes the program's palette while an upload of it is under way.
class MeddlingVga : public pc::Vga {
 protected:
  void OnPortWrite(uint16_t port, uint8_t) override {
    // Only data writes are counted, because && skips the increment for other ports. At the 100th
    // of the 768 bytes the palette turns to 9, with most of the upload still to come.
    if (port == pc::VgaPort::DacData && ++dataWrites_ == 100) currentPalette.fill(9);
  }

 private:
  int dataWrites_ = 0;
};

TEST(UploadPalette, SendsThePaletteAsItWasAtTheCall) {
  MeddlingVga vga;
  platform::Machine machine;
  machine.vga = &vga;
  platform::AttachMachine(machine);
  currentPalette = Ramp(1);
  const Palette atTheCall = currentPalette;
  // The argument is the very global that the machine overwrites during the call, so the rest of
  // the upload would come out as 9 unless the values are taken before that write.
  UploadPalette(currentPalette);
  // Detaches vga before this local object ends.
  platform::AttachMachine(platform::Machine{});
  EXPECT_EQ(currentPalette, Filled(9)) << "the change was made";
  EXPECT_EQ(vga.Dac().Table(), atTheCall);
}

}  // namespace

}  // namespace kelvaro
