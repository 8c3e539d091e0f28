#include "platform/chafa/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

#include "platform/chafa/terminal_screen.h"
#include "platform/chafa/terminal_video.h"

namespace kelvaro::platform::chafa {
namespace {

// A terminal of a given size that takes bytes only while open; thread-safe for TerminalVideo.
struct FakeTerminal {
  // Held by the three port functions and by Received. Tests set the other fields without it, which
  // is sound only where the display runs on the test's own thread.
  std::mutex mutex;
  std::string received;
  TerminalSize size{40, 12, 0, 0};
  bool full = false;
  // SIZE_MAX means no limit and is not counted down. Any other value shrinks with each write: with
  // room 100, a longer write has its first 100 bytes taken, and the next one fails with EAGAIN.
  size_t room = SIZE_MAX;       // bytes it takes before it is full
  bool recoversOnWait = false;  // a wait for it to be writable frees it (and says no)

  // The functions capture this, so the FakeTerminal must not move and must outlive whatever holds
  // the port. Tests declare it before the display, so it is destroyed after it.
  TerminalPort Port() {
    TerminalPort port;
    port.write = [this](const char* data, size_t bytes) -> ssize_t {
      const std::lock_guard lock(mutex);
      if (full || room == 0) {
        errno = EAGAIN;
        return -1;
      }
      const size_t taken = std::min(bytes, room);
      if (room != SIZE_MAX) room -= taken;
      received.append(data, taken);
      return static_cast<ssize_t>(taken);
    };
    port.size = [this] {
      const std::lock_guard lock(mutex);
      return size;
    };
    port.waitWritable = [this](int) {
      const std::lock_guard lock(mutex);
      // Later writes succeed although this wait says no. Output that was merely held back would
      // therefore still arrive, which lets a test tell it from output that was dropped.
      if (recoversOnWait) {
        full = false;
        room = SIZE_MAX;
        return false;
      }
      return !full;
    };
    return port;
  }
  std::string Received() {
    const std::lock_guard lock(mutex);
    return received;
  }
};

// A screen of one colour: DAC entry 1 given as 6-bit components, every pixel index 1.
struct SolidScreen {
  std::vector<uint8_t> memory = std::vector<uint8_t>(pc::Vga::ScreenMemoryBytes, 1);
  pc::VgaDac dac;
  // One index write is followed by three data writes, taken as red, green and blue. Components
  // have 6 bits, so 63 is full strength and comes out as 255 in the colour sequences.
  SolidScreen(uint8_t red, uint8_t green, uint8_t blue) {
    dac.Write(pc::VgaPort::DacWriteIndex, 1);
    dac.Write(pc::VgaPort::DacData, red);
    dac.Write(pc::VgaPort::DacData, green);
    dac.Write(pc::VgaPort::DacData, blue);
  }
};

// The screen drawn as the drawing thread hands it over: a buffer of its own, swapped.
void DrawScreen(TerminalDisplay& display, const SolidScreen& screen) {
  std::vector<uint8_t> frame = screen.memory;
  display.Draw(frame, screen.dac);
}

// A VGA in graphics mode showing a solid screen, for the slot.
struct SolidVga : pc::Vga {
  explicit SolidVga(const SolidScreen& screen) {
    SetMode(pc::VideoMode::Graphics320x200x256);
    std::copy(screen.memory.begin(), screen.memory.end(), ScreenMemory());
    OutPortByte(pc::VgaPort::DacWriteIndex, 0);
    for (uint8_t byte : screen.dac.Table()) OutPortByte(pc::VgaPort::DacData, byte);
  }
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The colour of a solid screen in a symbols frame, set as a foreground or a background.
const std::string Red = ";2;255;0;0";
const std::string Green = ";2;0;255;0";
const std::string Blue = ";2;0;0;255";

TEST(TerminalDisplay, GraphicsModeIsTheAlternateScreenWithTheCursorHidden) {
  FakeTerminal terminal;
  TerminalDisplay display({PictureMode::Symbols, ColourDepth::Direct}, terminal.Port());
  display.Open();
  const SolidScreen red(63, 0, 0);
  DrawScreen(display, red);
  display.Close();
  const std::string out = terminal.Received();
  ASSERT_EQ(out.rfind(EnterPictureScreen, 0), 0u) << "begins with the alternate screen";
  ASSERT_GE(out.size(), LeavePictureScreen.size());
  EXPECT_EQ(out.substr(out.size() - LeavePictureScreen.size()), LeavePictureScreen);
  EXPECT_EQ(EnterPictureScreen.substr(0, 14), "\x1b[?1049h\x1b[?25l");
  EXPECT_EQ(LeavePictureScreen, "\x1b[0m\x1b[?25h\x1b[?1049l");
  EXPECT_TRUE(Contains(out, Red));
  terminal.received.clear();
  display.Close();
  EXPECT_EQ(terminal.Received(), "") << "closed once";
}

TEST(TerminalDisplay, ASlowTerminalGetsTheNewestFrame) {
  FakeTerminal terminal;
  TerminalDisplay display({PictureMode::Symbols, ColourDepth::Direct}, terminal.Port());
  FrameSlot slot;
  std::vector<uint8_t> buffer;
  pc::VgaDac dac;
  display.Open();
  terminal.full = true;
  const SolidScreen red(63, 0, 0), green(0, 63, 0), blue(0, 0, 63);
  slot.Put(SolidVga(red));
  DrawNewest(slot, display, buffer, dac);
  EXPECT_TRUE(display.Busy()) << "the frame begun while the terminal was full";
  slot.Put(SolidVga(green));
  DrawNewest(slot, display, buffer, dac);
  slot.Put(SolidVga(blue));
  DrawNewest(slot, display, buffer, dac);
  EXPECT_EQ(terminal.Received(), EnterPictureScreen) << "nothing since the terminal filled";
  terminal.full = false;
  DrawNewest(slot, display, buffer, dac);
  DrawNewest(slot, display, buffer, dac);
  const std::string out = terminal.Received();
  EXPECT_TRUE(Contains(out, Red)) << "the frame begun while the terminal was full";
  EXPECT_FALSE(Contains(out, Green)) << "a frame replaced before it began";
  EXPECT_TRUE(Contains(out, Blue)) << "the newest, when the terminal was free again";
  EXPECT_LT(out.find(Red), out.find(Blue));
}

TEST(TerminalDisplay, OnlyChangesAreSentAndAResizeRedrawsAtTheNewPlace) {
  FakeTerminal terminal;
  terminal.size = {40, 12, 0, 0};
  TerminalDisplay display({PictureMode::Symbols, ColourDepth::Direct}, terminal.Port());
  display.Open();
  const SolidScreen red(63, 0, 0);
  DrawScreen(display, red);
  EXPECT_EQ(display.Place(), (PicturePlace{4, 0, 32, 12, 10, 20}));
  const size_t first = terminal.Received().size();
  DrawScreen(display, red);
  EXPECT_EQ(terminal.Received().size(), first) << "the same frame again sends nothing";

  terminal.size = {80, 24, 0, 0};
  raise(SIGWINCH);
  display.Service();
  const std::string after = terminal.Received().substr(first);
  EXPECT_EQ(display.Place(), (PicturePlace{8, 0, 64, 24, 10, 20}));
  EXPECT_EQ(after.rfind(ClearPictureScreen, 0), 0u) << "a resize clears first";
  EXPECT_TRUE(Contains(after, "\x1b[1;9H")) << "and draws the whole picture at its new place";
  EXPECT_TRUE(Contains(after, "\x1b[24;9H"));
  display.Close();
}

// Leaving graphics mode never waits for the rest of a frame, which would only be drawn on the
// screen being left: over a slow link that would hold up the intro.
TEST(TerminalDisplay, TheRestOfAFrameIsDroppedAndCancelledWhenGraphicsModeEnds) {
  struct Row {
    const char* what;
    PictureMode mode;
    size_t frameBytesTaken;  // of the frame, before the terminal is full
    std::string leave;       // what follows them
  };
  const std::string cancelAndLeave = std::string(CancelSequence) + std::string(LeavePictureScreen);
  const Row rows[] = {
      {"none of a sixel picture", PictureMode::Sixels, 0, cancelAndLeave},
      {"part of a sixel picture", PictureMode::Sixels, 100, cancelAndLeave},
      {"part of the symbol cells", PictureMode::Symbols, 100, cancelAndLeave},
      {"part of a kitty picture: its images freed", PictureMode::Kitty, 100,
       std::string(CancelSequence) + std::string(KittyDeleteImages) +
           std::string(LeavePictureScreen)},
  };
  for (const Row& row : rows) {
    FakeTerminal terminal;
    TerminalDisplay display({row.mode, ColourDepth::Direct}, terminal.Port());
    display.Open();
    terminal.room = row.frameBytesTaken;
    const SolidScreen red(63, 0, 0);
    DrawScreen(display, red);
    ASSERT_TRUE(display.Busy()) << row.what << ": the frame must not fit";
    terminal.recoversOnWait = true;  // free again as soon as anything waits for it
    display.Close();
    EXPECT_EQ(terminal.Received().substr(EnterPictureScreen.size() + row.frameBytesTaken),
              row.leave)
        << row.what;
  }
}

TEST(TerminalDisplay, ATerminalThatWentAwayIsNotDrawnFor) {
  int writes = 0;
  TerminalPort port;
  port.write = [&writes](const char*, size_t) -> ssize_t {
    ++writes;
    errno = EIO;
    return -1;
  };
  port.size = [] { return TerminalSize{40, 12, 0, 0}; };
  port.waitWritable = [](int) { return false; };
  TerminalDisplay display({PictureMode::Symbols, ColourDepth::Direct}, port);
  display.Open();
  EXPECT_TRUE(display.Writer().Broken());
  const SolidScreen red(63, 0, 0);
  DrawScreen(display, red);
  display.Service();
  display.Close();
  EXPECT_EQ(writes, 1) << "one failed write, then no more";
  EXPECT_EQ(display.Place(), PicturePlace{}) << "and no frame made";
}

TEST(TerminalDisplay, SixelPictureAtItsPlace) {
  FakeTerminal terminal;
  terminal.size = {33, 13, 330, 260};
  TerminalDisplay display({PictureMode::Sixels, ColourDepth::Direct}, terminal.Port());
  const SolidScreen red(63, 0, 0);
  const std::string frame = display.EncodeFrame(red.memory.data(), red.dac);
  // 330x260 pixels over 33x13 cells give cells of 10x20, so the 32x12 cells of the place are the
  // 320x240 pixels named in the raster attributes.
  EXPECT_EQ(display.Place(), (PicturePlace{0, 0, 32, 12, 10, 20}));
  ASSERT_EQ(frame.rfind("\x1b[1;1H\x1bP", 0), 0u) << "a move, then a sixel sequence begins";
  EXPECT_TRUE(Contains(frame, "\"1;1;320;240")) << "raster attributes: 320x240 pixels";
  EXPECT_TRUE(Contains(frame, ";2;100;0;0")) << "the red, in sixel's percentages";
  EXPECT_EQ(frame.substr(frame.size() - 2), "\x1b\\");
}

// A pseudo-terminal that nobody reads: the port writes to it, says its size, and when it is
// full says so at once instead of waiting; the descriptor it was given stays blocking.
TEST(DescriptorPort, WritesToTheTerminalAndNeverWaitsForIt) {
  int master = -1;
  int slave = -1;
  // winsize lists rows before columns, while TerminalSize has columns first, hence 30, 100 here
  // and 100, 30 below.
  const winsize window{30, 100, 800, 480};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &window), 0);
  // Status flags belong to the open file description, which other descriptors may share. A port
  // that left O_NONBLOCK set would change how they behave too, so the flags are compared again
  // once the port is gone.
  const int flagsBefore = fcntl(slave, F_GETFL);
  {
    const TerminalPort port = DescriptorPort(slave);
    EXPECT_EQ(port.size(), (TerminalSize{100, 30, 800, 480}));
    ASSERT_EQ(port.write("hello", 5), 5);
    char got[8] = {};
    // The text has no newline, which the terminal's output processing could turn into two bytes,
    // so exactly 5 arrive.
    ASSERT_EQ(read(master, got, sizeof got), 5);
    EXPECT_EQ(std::string(got, 5), "hello");
    EXPECT_TRUE(port.waitWritable(0));

    const std::string block(4096, 'x');
    ssize_t wrote = 0;
    int error = 0;
    // Short writes are fine and the loop goes on; it ends at the first failure. The limit of 4096
    // blocks keeps the test finite if the terminal never fills.
    for (int i = 0; i < 4096 && wrote >= 0; ++i) {  // a pty takes far less than 16 MiB
      wrote = port.write(block.data(), block.size());
      // Saved straight after the write, before another call can change errno.
      error = errno;
    }
    EXPECT_EQ(wrote, -1) << "the terminal never filled up";
    EXPECT_EQ(error, EAGAIN);
    EXPECT_FALSE(port.waitWritable(0)) << "full, so not writable";
  }
  EXPECT_EQ(fcntl(slave, F_GETFL), flagsBefore);
  EXPECT_EQ(fcntl(slave, F_GETFL) & O_NONBLOCK, 0);
  close(master);
  close(slave);
}

// kitty and iTerm2 stretch an image over the cells they are told: the image holds the screen's
// 320x200 pixels (393x245 over 131x49 cells), not the cells' 1310x980.
TEST(TerminalDisplay, KittyAndItermPicturesAreStretchedByTheTerminal) {
  struct Row {
    PictureMode mode;
    std::string header;
  };
  const Row rows[] = {
      {PictureMode::Kitty, "s=393,v=245,c=131,r=49"},
      {PictureMode::Iterm, "width=131;height=49"},
  };
  for (const Row& row : rows) {
    FakeTerminal terminal;
    terminal.size = {160, 50, 0, 0};
    TerminalDisplay display({row.mode, ColourDepth::Direct}, terminal.Port());
    const SolidScreen red(63, 0, 0);
    const std::string frame = display.EncodeFrame(red.memory.data(), red.dac);
    EXPECT_TRUE(Contains(frame, row.header))
        << PictureModeName(row.mode) << ": " << frame.substr(0, 80);
    // 32-bit pixels in base64, with room for the sequences around them.
    EXPECT_LT(frame.size(), 2u * 393u * 245u * 4u * 4u / 3u) << PictureModeName(row.mode);
  }
}

TEST(TerminalVideo, DrawsOnItsOwnThreadAndLeavesCleanly) {
  FakeTerminal terminal;
  TerminalVideo video({PictureMode::Symbols, ColourDepth::Direct}, terminal.Port());
  pc::Vga vga;
  vga.SetMode(pc::VideoMode::Graphics320x200x256);
  for (int i = 0; i < 64000; ++i) vga.ScreenMemory()[i] = 4;  // the default palette's red
  video.Open();
  EXPECT_TRUE(video.IsOpen());
  video.Present(vga);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the colour before closing, since a frame still unfinished at Close may be dropped.
  // The deadline keeps a stuck thread from hanging the test; the check after Close then reports
  // the missing frame.
  while (!Contains(terminal.Received(), ";2;170;0;0") &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  video.Close();
  EXPECT_FALSE(video.IsOpen());
  const std::string out = terminal.Received();
  EXPECT_TRUE(Contains(out, ";2;170;0;0")) << "the frame reached the terminal";
  EXPECT_EQ(out.rfind(EnterPictureScreen, 0), 0u);
  // The leave sequence must be the very last output, so the drawing thread may not write anything
  // after it.
  EXPECT_EQ(out.substr(out.size() - LeavePictureScreen.size()), LeavePictureScreen);
}

}  // namespace
}  // namespace kelvaro::platform::chafa
