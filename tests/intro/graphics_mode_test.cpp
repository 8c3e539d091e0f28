/*
 * Exercises the graphics layer and the intro's use of it: drivers are installed by name with a
 * detection function, a driver image is registered against an installed name, and initialisation
 * then picks driver and mode. That order matters, and several tests break it on purpose to see the
 * error. The layer's state outlives a machine, so each test body runs after a reset.
 */
#include <gtest/gtest.h>

#include "intro/graphics_mode.h"
#include "pc/graphics.h"
#include "support/intro_fixture.h"

namespace kelvaro {

namespace {

// A detection function that finds no adapter; a result of 0 or more, as from Mode0, is the mode to
// use.
int16_t Absent() {
  return -1;
}
int16_t Mode0() {
  return 0;
}

// Runs a piece of program on a fresh machine and layer.
template <typename F>
int RunFresh(platform::VirtualMachine& vm, F&& body) {
  // The reset is done inside Run, with this machine in place. The result is the program's exit
  // status, 0 when the body simply returns.
  return vm.Run([&] {
    pc::ResetGraphicsLayer();
    body();
  });
}

TEST(GraphicsMode, RegisteringWithoutInstallingFailsWithTheDriverFileText) {
  platform::VirtualMachine vm;
  // Nothing is installed after the reset, so registration fails and the program ends with status
  // 1.
  EXPECT_EQ(RunFresh(vm, [] { RegisterSvgaDriver(); }), 1);
  EXPECT_EQ(vm.text().RowText(1), "ERROR REGISTERING DRIVER: Invalid device driver file ()");
  EXPECT_EQ(vm.text().CursorRow(), 2) << "the message ends with a line end";
  EXPECT_EQ(vm.text().CursorColumn(), 1);
}

TEST(GraphicsMode, EnterPicksSvga256Mode0AndLeaveRestoresTextMode) {
  platform::VirtualMachine vm;
  vm.vga().ScreenMemory()[100] = 7;
  std::string modeName;
  EXPECT_EQ(RunFresh(vm,
                     [&] {
                       EnterGraphicsMode();
                       // The name is read between entering and leaving, while the graphics mode is
                       // still active.
                       modeName = pc::GraphicsModeName();
                       LeaveGraphicsMode();
                     }),
            0);
  EXPECT_EQ(modeName, "VGA/MCGA 320x200x256");
  EXPECT_EQ(graphDriver, 1);
  EXPECT_EQ(graphMode, 0);
  EXPECT_EQ(vm.log, (std::vector<std::string>{"mode 13h", "mode 03h", "returned"}));
  EXPECT_EQ(vm.vga().Mode(), pc::VideoMode::Text80x25);
}

TEST(GraphicsLayer, DetectionTakesTheFirstInstalledDriverThatAnswers) {
  platform::VirtualMachine vm;
  int16_t driver = 0, mode = 0;
  RunFresh(vm, [&] {
    pc::GraphicsInstallDriver("NOTHERE", Absent);
    pc::GraphicsInstallDriver("SVGA256", DetectSvgaMode);
    pc::GraphicsInstallDriver("ALSO", Mode0);
    // A failed ASSERT leaves only this lambda; the checks after RunFresh still run.
    ASSERT_GE(pc::GraphicsRegisterDriver(SvgaDriverImage), 0);
    pc::GraphicsInit(driver, mode, "");
  });
  // Drivers are numbered from 1 in order of installation. The first answers -1 and is passed over,
  // the second answers 0 and wins, and the third is not chosen although it would answer too.
  EXPECT_EQ(driver, 2);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(vm.vga().Mode(), pc::VideoMode::Graphics320x200x256);
}

TEST(GraphicsLayer, RegistrationErrors) {
  struct Case {
    const char* what;
    std::function<void()> before;
    const void* image;
    int16_t code;
    const char* text;
  };
  static const uint8_t notADriver[16] = {'M', 'Z'};
  static std::vector<uint8_t> oldVersion;
  // Filled before the table is built, because a row keeps the pointer from data(), which a later
  // reallocation would leave dangling.
  oldVersion.assign(SvgaDriverImage, SvgaDriverImage + SvgaDriverImageBytes);
  oldVersion[6] = 1;
  const Case cases[] = {
      {"an image that is no driver", [] { pc::GraphicsInstallDriver("SVGA256", Mode0); },
       notADriver, -4, "Invalid device driver file ()"},
      {"a version the layer does not accept", [] { pc::GraphicsInstallDriver("SVGA256", Mode0); },
       oldVersion.data(), -4, "Invalid device driver file ()"},
      {"another driver's name installed", [] { pc::GraphicsInstallDriver("EGAVGA", Mode0); },
       SvgaDriverImage, -4, "Invalid device driver file ()"},
      {"the graphics mode already active",
       [] {
         // This first registration is accepted; once GraphicsInit has run, registering the same
         // image again must give -11.
         pc::GraphicsInstallDriver("SVGA256", Mode0);
         pc::GraphicsRegisterDriver(SvgaDriverImage);
         int16_t d = 0, m = 0;
         pc::GraphicsInit(d, m, "");
       },
       SvgaDriverImage, -11, "Graphics error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::VirtualMachine vm;
    int16_t code = 0, result = 0, resultAfter = 0;
    std::string text;
    RunFresh(vm, [&] {
      c.before();
      code = pc::GraphicsRegisterDriver(c.image);
      result = pc::GraphicsResult();
      resultAfter = pc::GraphicsResult();
      text = pc::GraphicsErrorText(result);
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(result, c.code);
    EXPECT_EQ(resultAfter, 0) << "reading the result resets it";
    EXPECT_EQ(text, c.text);
  }
}

TEST(GraphicsLayer, AFullDriverTableReturnsANegativeNumber) {
  platform::VirtualMachine vm;
  int16_t last = 0;
  RunFresh(vm, [&] {
    // Only the eleventh result is checked, so the table may hold ten drivers at most. The names
    // all differ, so a repeated name cannot be the cause of the refusal.
    for (int i = 0; i < 11; ++i) {
      const std::string name = std::to_string(i) + "D";
      last = pc::GraphicsInstallDriver(name.c_str(), Mode0);
    }
  });
  EXPECT_LT(last, 0);
}

}  // namespace

}  // namespace kelvaro
