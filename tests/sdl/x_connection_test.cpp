/*
 * Checks the message for a lost or failing X display, written into a buffer of fixed size. The
 * result must end in a newline and a null even when the display's name does not fit.
 */
#include "platform/sdl/x_connection.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvaro {

namespace {

TEST(XConnection, TheLineNamesTheDisplayAndEndsTheLineEvenWhenCut) {
  struct Case {
    std::string display;
    bool connectionLost;
    size_t size;
    std::string line;
    const char* message;
  };
  // In the last case 18 characters, the newline and the null fill the 20 bytes exactly.
  const Case cases[] = {
      {":1", true, 200, "kelvaro: lost the connection to the X display :1\n", "connection lost"},
      {"", true, 200, "kelvaro: lost the connection to the X display (unnamed)\n", "no DISPLAY"},
      {"host:0.0", false, 200, "kelvaro: the X display host:0.0 refused the window's requests\n",
       "protocol error"},
      {std::string(300, 'x'), true, 20, "kelvaro: lost the \n", "a name too long for the buffer"},
  };
  for (const Case& c : cases) {
    // Filled with # so that the null found below must have been written by the call.
    std::string buffer(c.size, '#');
    const size_t length =
        platform::sdl::LostDisplayLine(c.display, c.connectionLost, buffer.data(), c.size);
    EXPECT_EQ(buffer.substr(0, length), c.line) << c.message;
    EXPECT_EQ(buffer[length], '\0') << c.message;
  }
}

}  // namespace

}  // namespace kelvaro
