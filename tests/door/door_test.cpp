// The door's pure parts: the cells a caller's terminal gets, their bytes, the drop file, the
// telnet bytes among the keys, the rate cap, the text console.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/door/door_cells.h"
#include "platform/door/door_console.h"
#include "platform/door/door_display.h"
#include "platform/door/door_link.h"
#include "platform/door/drop_file.h"
#include "platform/door/rate_cap.h"
#include "platform/door/telnet_filter.h"
#include "support/scratch.h"

namespace kelvaro::platform::door {
namespace {

TEST(ChooseDoorCell, TheNearestOfTheCallersColours) {
  struct Row {
    const char* what;
    uint32_t upper, lower;
    bool ice;
    // The cell holds a blank flag, then the upper and the lower colour, numbered as ANSI does with
    // 8 added for bright: blue is 4, brown 3, bright yellow 8 + 3 = 11.
    DoorCell expected;
  };
  // Without iCE colours a cell can show one bright colour, as the foreground, so of two bright
  // halves one gives way. 0xFF5555 becomes brown because 0xAA5500 is 85 off in two components,
  // while the red 0xAA0000 and the grey 0xAAAAAA are 85 off in all three.
  const Row rows[] = {
      {"one colour: a blank", 0xAA0000, 0xA00808, false, {true, 1, 1}},
      {"VGA blue over VGA brown", 0x0000AA, 0xAA5500, false, {false, 4, 3}},
      {"a bright half in front of a normal one", 0xFFFF55, 0x0000AA, false, {false, 11, 4}},
      {"a normal half in front of a bright one, either way up",
       0x00AA00,
       0xFF55FF,
       false,
       {false, 2, 13}},
      {"two bright halves: one is drawn in its nearest normal colour, here brown",
       0xFFFFFF,
       0xFF5555,
       false,
       {false, 15, 3}},
      {"two bright halves with iCE colours: both as they are",
       0xFFFFFF,
       0xFF5555,
       true,
       {false, 15, 9}},
      {"bright white all over: a blank in it", 0xF8F8F8, 0xFFFFFF, false, {true, 15, 15}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ChooseDoorCell(row.upper, row.lower, row.ice), row.expected) << row.what;
  }
}

// A sampler over a screen of two colours, the upper half of it one and the lower the other, in
// one cell, or in a row of cells of which only the given ones have the second colour below.
chafa::HalfBlockSampler Sampled(int columns, uint8_t red, uint8_t green, uint8_t blue,
                                const std::vector<int>& changed = {}) {
  // Colour 1 fills everything first, so a column that `changed` does not list keeps the same
  // colour above and below and comes out as a blank cell.
  std::vector<uint8_t> screen(pc::Vga::ScreenMemoryBytes, 1);
  const int cellWidth = pc::Vga::ScreenWidth / columns;
  for (const int column : changed) {
    for (int y = pc::Vga::ScreenHeight / 2; y < pc::Vga::ScreenHeight; ++y) {
      for (int x = column * cellWidth; x < (column + 1) * cellWidth; ++x) {
        screen[static_cast<size_t>(y * pc::Vga::ScreenWidth + x)] = 2;
      }
    }
  }
  // An empty list means the whole lower half. The second half of the visible bytes starts at the
  // middle row, so no column arithmetic is needed.
  if (changed.empty()) {
    std::fill(screen.begin() + pc::Vga::ScreenBytes / 2, screen.end(), 2);
  }
  // The index is written once: the DAC moves on to the next colour after three data bytes, so the
  // six writes fill colours 1 and 2. Components have six bits, so 42 shows as 0xAA, 21 as 0x55 and
  // 63 as 0xFF, and arguments must stay within 0 to 63.
  pc::VgaDac dac;
  dac.Write(pc::VgaPort::DacWriteIndex, 1);
  for (const uint8_t c : {uint8_t{0}, uint8_t{0}, uint8_t{42}}) dac.Write(pc::VgaPort::DacData, c);
  for (const uint8_t c : {red, green, blue}) dac.Write(pc::VgaPort::DacData, c);
  chafa::HalfBlockSampler sampler;
  // A single row of cells makes the halves of each cell coincide with the halves of the screen.
  sampler.Resize(columns, 1);
  sampler.Sample(screen.data(), dac.ShownColours());
  return sampler;
}

// Cells are addressed from 0 and the terminal from 1, so cell 0, 0 gives "1;1H". Bright yellow
// cannot be a background without iCE colours, so the cell is turned over: the lower half block in
// bold yellow on blue draws the same picture as an upper one in blue on yellow.
TEST(DoorEncoder, CodePage437AndTheAttributesEveryTerminalHas) {
  struct Row {
    const char* what;
    DoorOptions options;
    uint8_t red, green, blue;  // the lower half; the upper is VGA blue
    std::string expected;
  };
  const Row rows[] = {
      {"blue over brown: the upper half block, reset first",
       {},
       42,
       21,
       0,
       "\x1b[1;1H\x1b[0;34;43m\xdf"},
      {"blue over bright yellow: the lower half block, bold for the bright foreground",
       {},
       63,
       63,
       21,
       "\x1b[1;1H\x1b[0;1;33;44m\xdc"},
      {"with iCE colours the same cell keeps the upper half: blink for the bright background",
       {true, false},
       63,
       63,
       21,
       "\x1b[1;1H\x1b[0;5;34;43m\xdf"},
      {"UTF-8 when asked", {false, true}, 42, 21, 0, "\x1b[1;1H\x1b[0;34;43m\xe2\x96\x80"},
      {"blue all over: a blank", {}, 0, 0, 42, "\x1b[1;1H\x1b[0;37;44m "},
  };
  for (const Row& row : rows) {
    // A new encoder for each row knows neither the cursor nor the attributes of the terminal,
    // which is why each expected string starts with a move and a reset.
    DoorEncoder encoder(row.options);
    std::string out;
    encoder.Encode(Sampled(1, row.red, row.green, row.blue), 0, 0, out);
    EXPECT_EQ(out, row.expected) << row.what;
  }
}

TEST(DoorEncoder, ChangedCellsOnlyAndBoldTurnedOffByAReset) {
  // One encoder serves the whole test, as each step is a difference from the picture before it;
  // the order of the steps matters.
  DoorEncoder encoder({});
  std::string out;
  // Eight cells of blue over bright yellow at column 2, row 3.
  encoder.Encode(Sampled(8, 63, 63, 21, {0, 1, 2, 3, 4, 5, 6, 7}), 2, 3, out);
  // Column 2, row 3 becomes "4;3H", row first and both counted from 1. The attributes go once, for
  // all eight cells.
  EXPECT_EQ(out, "\x1b[4;3H\x1b[0;1;33;44m\xdc\xdc\xdc\xdc\xdc\xdc\xdc\xdc");
  out.clear();
  encoder.Encode(Sampled(8, 63, 63, 21, {0, 1, 2, 3, 4, 5, 6, 7}), 2, 3, out);
  EXPECT_EQ(out, "") << "the same picture: nothing";
  // Only cells 1 and 5 stay yellow below; the rest turns blue all over.
  encoder.Encode(Sampled(8, 63, 63, 21, {1, 5}), 2, 3, out);
  // No colour sequence is due: the background is still blue from the step before, and a blank
  // shows no foreground, so bold yellow may stay set.
  EXPECT_EQ(out,
            // a blank in the background set; the one cell passed over is drawn again, one
            // byte against a move of six
            "\x1b[4;3H \xdc   \xdc  ");
  out.clear();
  // The move goes to cell 1, at terminal column 2 + 1 + 1 = 4. Cells 2 and 4 are unchanged but
  // written over on the way, and output stops after cell 5, the last that changed.
  encoder.Encode(Sampled(8, 42, 21, 0, {3}), 2, 3, out);
  // Cells 1 and 5 blank again, cell 3 brown below: its lower half block needs bold off, which
  // only a reset does, and both colours after it.
  EXPECT_EQ(out, "\x1b[4;4H  \x1b[0;33;44m\xdc  ");
  encoder.Forget();
  out.clear();
  encoder.Encode(Sampled(8, 42, 21, 0, {3}), 2, 3, out);
  EXPECT_EQ(out.substr(0, 6), "\x1b[4;3H") << "after Forget the whole picture again";
}

// The numbers follow from a cell 5 wide and 12 high and one row kept free. For 80 by 25, 24 rows
// are 288 high, so 384 wide, which is 76.8 or 77 columns, with (80 - 77) / 2 = 1 to the left. For
// 132 by 50, 132 columns are 660 wide, so 495 high, which is 41 rows, with (49 - 41) / 2 = 4
// above.
TEST(DoorPicturePlace, FourThirdsAsTheVgaShowedItAboveTheBottomRow) {
  EXPECT_EQ(DoorPicturePlace(80, 25), (chafa::PicturePlace{1, 0, 77, 24, 5, 12}));
  EXPECT_EQ(DoorPicturePlace(132, 50), (chafa::PicturePlace{0, 4, 132, 41, 5, 12}))
      << "wide: the width is the limit";
}

TEST(DropFile, TheLinesABoardWrites) {
  const std::string rest = "Synchronet 3.19\r\n7\r\nJane Doe\r\nJD\r\n90\r\n45\r\n";
  struct Row {
    const char* what;
    std::string text;
    DropFile expected;
    std::string error;  // a part of the message, when it fails
  };
  const Row rows[] = {
      {"telnet, its socket, its rate, ANSI",
       "2\r\n5\r\n38400\r\n" + rest + "1\r\n3\r\n",
       {CommType::Telnet, 5, 38400, Emulation::Ansi},
       ""},
      {"local, LF line ends, no node line",
       "0\n0\n0\nBBS\n1\nA\nB\n10\n60\n1\n",
       {CommType::Local, 0, 0, Emulation::Ansi},
       ""},
      {"ASCII emulation",
       "2\r\n7\r\n115200\r\n" + rest + "0\r\n",
       {CommType::Telnet, 7, 115200, Emulation::Ascii},
       ""},
      {"spaces around a number",
       "2 \r\n 9\r\n 2400 \r\n" + rest + " 1\r\n",
       {CommType::Telnet, 9, 2400, Emulation::Ansi},
       ""},
      {"empty", "", {}, "has 0 lines"},
      {"cut short before the emulation", "2\r\n5\r\n38400\r\n" + rest, {}, "has 9 lines"},
      {"a comm type of 3", "3\r\n5\r\n38400\r\n" + rest + "1\r\n", {}, "line 1, the comm type"},
      {"a serial port", "1\r\n5\r\n38400\r\n" + rest + "1\r\n", {}, "serial port"},
      {"a handle that is no number",
       "2\r\nfive\r\n38400\r\n" + rest + "1\r\n",
       {},
       "line 2, the comm handle, is 'five'"},
      {"a negative rate", "2\r\n5\r\n-1\r\n" + rest + "1\r\n", {}, "line 3, the baud rate"},
      {"an emulation past 4", "2\r\n5\r\n38400\r\n" + rest + "9\r\n", {}, "line 10"},
  };
  // An empty `error` marks a row that must parse. The others look for a part of the message, so
  // its remaining words may change freely.
  for (const Row& row : rows) {
    const DropFileResult got = ParseDropFile(row.text);
    if (row.error.empty()) {
      EXPECT_EQ(got.error, "") << row.what;
      EXPECT_EQ(got.file, row.expected) << row.what;
    } else {
      EXPECT_NE(got.error.find(row.error), std::string::npos) << row.what << ": " << got.error;
    }
  }
}

TEST(DropFile, AFileThatCannotBeRead) {
  const testing_support::TempDir dir;
  EXPECT_NE(ReadDropFile(dir / "DOOR32.SYS").error.find("No such file"), std::string::npos);
  EXPECT_NE(ReadDropFile(dir.path().string()).error.find("cannot be read"), std::string::npos)
      << "a folder";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before it
  // is read back.
  std::ofstream(dir / "DOOR32.SYS") << "2\n5\n38400\nB\n1\nA\nB\n10\n60\n1\n";
  EXPECT_EQ(ReadDropFile(dir / "DOOR32.SYS").file,
            (DropFile{CommType::Telnet, 5, 38400, Emulation::Ansi}));
}

TEST(TelnetFilter, CommandsAndNegotiationAreNotKeys) {
  struct Row {
    const char* what;
    std::vector<std::string> reads;
    std::string typed;
  };
  // The literals are broken up so that a hex escape does not swallow the letter after it: "\x01b"
  // would be one escape. Strings with a NUL inside are given their length, as they would otherwise
  // end there.
  const Row rows[] = {
      {"plain keys", {"ab\x1b"}, "ab\x1b"},
      {"WILL ECHO and DO SUPPRESS-GO-AHEAD between keys",
       {"a\xff\xfb\x01"
        "b\xff\xfd\x03"},
       "ab"},
      {"a negotiation split across reads",
       {"a\xff", "\xfc",
        "\x18"
        "b"},
       "ab"},
      {"a subnegotiation (the window's size) to its end",
       {std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"
                    "c",
                    10)},
       "c"},
      {"a doubled IAC inside a subnegotiation does not end it",
       {"\xff\xfa\x18\xff\xff\x01\xff\xf0"
        "d"},
       "d"},
      {"a doubled IAC is the byte 255", {"\xff\xff"}, "\xff"},
      {"a lone command (NOP)",
       {"\xff\xf1"
        "e"},
       "e"},
      {"carriage return NUL is a carriage return", {"\r", std::string("\0x", 2)}, "\rx"},
      {"a NUL elsewhere stays", {std::string("a\0", 2)}, std::string("a\0", 2)},
  };
  for (const Row& row : rows) {
    // The filter lives across all reads of a row, since a command, or a carriage return and its
    // NUL, may be split between two of them.
    TelnetFilter filter;
    std::string typed;
    for (const std::string& read : row.reads) typed += filter.Filter(read);
    EXPECT_EQ(typed, row.typed) << row.what;
  }
}

// A link that takes at most `room` bytes per write call, as a slow socket does.
struct SlowSocket {
  std::string received;
  size_t room = SIZE_MAX;
  // The function returned holds a pointer to this socket, so the socket must outlive the link and
  // stay where it is. In return, a later change of `room` takes effect at the next write.
  DoorLink::Write Write() {
    return [this](const char* data, size_t size) -> ssize_t {
      // A full non-blocking socket answers like this: -1 with EAGAIN, meaning try again later
      // rather than a broken link.
      if (room == 0) {
        errno = EAGAIN;
        return -1;
      }
      const size_t taken = std::min(size, room);
      received.append(data, taken);
      return static_cast<ssize_t>(taken);
    };
  }
};

// 9600 baud is 960 bytes a second, so a burst of 20 ms is 19.2 bytes, seen as 20. Time is passed
// in as a number, so nothing here waits.
TEST(RateCap, ALinkOfNBaudTakesATenthOfNBytesASecond) {
  constexpr int64_t Second = 1'000'000'000;
  SlowSocket socket;
  DoorLink link(socket.Write(), 9600);
  link.Send(std::string(5000, 'x'), 0);
  // A burst of 20 ms at the start, then 960 bytes a second.
  EXPECT_EQ(socket.received.size(), 20u);
  for (int64_t t = 1; t <= 100; ++t) link.Pump(t * Second / 100);
  EXPECT_NEAR(static_cast<double>(socket.received.size()), 980.0, 2.0);
  EXPECT_FALSE(link.Idle());
  EXPECT_GT(link.CapWaitNs(Second), 0) << "no byte may go right after one went";
  // A pause does not save up more than the burst.
  link.Pump(10 * Second);
  // Nine idle seconds would be worth 8640 bytes at this rate, yet about 20 more go out.
  EXPECT_NEAR(static_cast<double>(socket.received.size()), 980.0 + 960.0 * 0.02 + 1, 2.0);

  SlowSocket uncapped;
  DoorLink free(uncapped.Write(), 0);
  free.Send(std::string(5000, 'x'), 0);
  EXPECT_EQ(uncapped.received.size(), 5000u) << "no cap";
}

TEST(DoorDisplay, ASlowLinkGetsTheNewestFrameNotABacklog) {
  SlowSocket socket;
  socket.room = 0;
  int64_t now = 0;
  DoorLink link(socket.Write(), 0);
  DoorEncoder encoder({});
  // The link and the encoder are passed by address and therefore declared before the display, so
  // that they are destroyed after it.
  DoorDisplay display({&link, &encoder, 80, 25}, [&now] { return now; });
  ASSERT_TRUE(display.Open());
  pc::Vga vga;
  vga.SetMode(pc::VideoMode::Graphics320x200x256);
  const auto paint = [&vga](uint8_t index) {
    std::fill(vga.ScreenMemory(), vga.ScreenMemory() + pc::Vga::ScreenBytes, index);
  };
  // Colours 1, 2 and 4 of the default palette: blue, green, red.
  paint(1);
  display.Present(vga);
  paint(2);
  display.Present(vga);
  paint(4);
  display.Present(vga);
  EXPECT_EQ(socket.received, "") << "nothing while the link takes nothing";
  socket.room = SIZE_MAX;
  display.Service();  // the clear, then the newest frame
  display.Service();
  // The reset, the clear and the hiding of the cursor must come first, even though they had to
  // wait while the link was full; a clear after the frame would wipe it.
  EXPECT_EQ(socket.received.find("\x1b[0m\x1b[2J\x1b[?25l"), 0u);
  // VGA and ANSI number red and blue the other way round: VGA 4 is red and becomes background 41,
  // VGA 1 is blue and becomes 44.
  EXPECT_NE(socket.received.find(";41m"), std::string::npos) << "red, the newest";
  EXPECT_EQ(socket.received.find(";44m"), std::string::npos) << "blue, replaced before it went";
  EXPECT_EQ(socket.received.find(";42m"), std::string::npos) << "green, replaced before it went";
  display.Close();
  EXPECT_EQ(socket.received.substr(socket.received.size() - 6), "\x1b[?25h");
}

TEST(DoorConsole, TheTextInCodePage437AndOnlyWhatChanged) {
  DoorPen pen;
  DoorConsole console(true, false, pen);
  console.TextModeSet();
  console.GotoXY(3, 2);
  console.SetTextColour(9);  // light blue
  console.Write("Hi \x01");
  std::string out;
  ASSERT_TRUE(console.Pending());
  console.Flush(out);
  // GotoXY takes column, then row; the sequence has them reversed. Light blue is VGA 9, sent as
  // bold and 34, and needs no reset because bold is only being added.
  EXPECT_EQ(out, "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[2;3H\x1b[1;34mHi  ")
      << "a control byte shown as a blank";
  EXPECT_FALSE(console.Pending());
  console.SetTextColour(2);
  console.GotoXY(3, 2);
  console.Write("Ho");
  out.clear();
  console.Flush(out);
  // The H is sent again because its colour changed, though the letter did not. The two blanks
  // after it are unchanged and stay out.
  EXPECT_EQ(out, "\x1b[2;3H\x1b[0;32;40mHo") << "bold off by a reset; the cursor is there";
  const std::string end = console.Finish();
  EXPECT_EQ(end, "\x1b[0m\x1b[?25h");
  EXPECT_EQ(console.Finish(), "") << "once";

  DoorPen plainPen;
  DoorConsole plain(false, false, plainPen);
  plain.TextModeSet();
  plain.GotoXY(1, 2);
  plain.Write("first");
  plain.GotoXY(1, 3);
  plain.Write("second \xdb");
  out.clear();
  plain.Flush(out);
  EXPECT_EQ(out, "") << "no sequences without ANSI";
  // Without ANSI the text is held back until the end, then sent as plain lines: the empty first
  // row, the blanks at the line ends and the unused rows below are left out.
  EXPECT_EQ(plain.Finish(), "first\r\nsecond \xdb\r\n");
}

}  // namespace
}  // namespace kelvaro::platform::door
