/*
 * Runs a FrameWriter against a fake terminal whose write call can take part of the data, be full,
 * be interrupted or fail. Send hands over bytes and Pump goes on with what is left; the tests
 * compare what the terminal received with what Idle, UnwrittenBytes and Broken report. A full
 * terminal answers at once with EAGAIN, so the tests need no real device and no waiting.
 */
#include "platform/chafa/frame_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace kelvaro::platform::chafa {
namespace {

// A terminal that takes a few bytes a call and then is full until the test lets it go on.
struct SlowTerminal {
  std::string received;
  size_t bytesPerCall = 4;
  int callsLeft = 0;  // calls that take bytes before the terminal is full
  int failWith = 0;   // an errno for every call, when set
  int interruptions = 0;

  // Answers as a non-blocking write does: the count taken, or -1 with errno set. Interruptions
  // come first and use up none of callsLeft. The closure holds this, so the terminal must outlive
  // the writer.
  FrameWriter::Write Port() {
    return [this](const char* data, size_t size) -> ssize_t {
      if (interruptions > 0) {
        --interruptions;
        errno = EINTR;
        return -1;
      }
      if (failWith != 0) {
        errno = failWith;
        return -1;
      }
      if (callsLeft == 0) {
        errno = EAGAIN;
        return -1;
      }
      --callsLeft;
      const size_t taken = std::min(size, bytesPerCall);
      received.append(data, taken);
      return static_cast<ssize_t>(taken);
    };
  }
};

TEST(FrameWriter, BytesSentWhileAFrameIsOnItsWayFollowItsEnd) {
  SlowTerminal terminal;
  FrameWriter writer(terminal.Port());
  terminal.callsLeft = 1;
  writer.Send("AAAAAAAA");
  EXPECT_EQ(terminal.received, "AAAA") << "the first frame begins at once";
  EXPECT_FALSE(writer.Idle());
  writer.Send("BB");
  terminal.callsLeft = 100;
  writer.Pump();
  EXPECT_EQ(terminal.received, "AAAAAAAABB") << "the frame begun ends; then the next";
  EXPECT_TRUE(writer.Idle());
}

TEST(FrameWriter, WritesWhatTheTerminalTakesAndWaitsForTheRest) {
  SlowTerminal terminal;
  FrameWriter writer(terminal.Port());
  // The EINTR answer costs neither of the two calls, so 4 + 4 bytes get through and 2 stay queued.
  terminal.callsLeft = 2;
  terminal.interruptions = 1;  // a signal during a write: tried again
  writer.Send("0123456789");
  EXPECT_EQ(terminal.received, "01234567");
  EXPECT_EQ(writer.UnwrittenBytes(), 2u);
  writer.Pump();
  EXPECT_EQ(terminal.received, "01234567") << "still full: nothing, and no waiting";
  terminal.callsLeft = 1;
  writer.Pump();
  EXPECT_EQ(terminal.received, "0123456789");
  EXPECT_TRUE(writer.Idle());
}

TEST(FrameWriter, ATerminalThatWentAwayGetsNothingMore) {
  SlowTerminal terminal;
  FrameWriter writer(terminal.Port());
  terminal.failWith = EPIPE;
  writer.Send("AAAA");
  EXPECT_TRUE(writer.Broken());
  EXPECT_TRUE(writer.Idle());
  // The terminal would take bytes again, so an empty received shows that the writer itself stays
  // shut after EPIPE.
  terminal.failWith = 0;
  terminal.callsLeft = 10;
  writer.Send("BBBB");
  writer.Pump();
  EXPECT_EQ(terminal.received, "");
}

TEST(FrameWriter, AbandonGivesUpWhatIsNotWrittenYet) {
  SlowTerminal terminal;
  FrameWriter writer(terminal.Port());
  terminal.received = "AAAAAAAA";
  terminal.callsLeft = 1;
  // Four of the eight Cs go out; Abandon drops the other four, so DD follows the cut frame
  // directly.
  writer.Send("CCCCCCCC");
  writer.Abandon();
  EXPECT_TRUE(writer.Idle());
  terminal.callsLeft = 10;
  writer.Send("DD");
  EXPECT_EQ(terminal.received, "AAAAAAAACCCCDD");
}

}  // namespace
}  // namespace kelvaro::platform::chafa
