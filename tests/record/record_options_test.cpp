/*
 * Checks how the recorder's command line becomes an Options value, without recording anything.
 * Accepted argument lists are compared with a whole expected Options, while rejected ones must
 * give no options and an error containing a given phrase. The help text is searched for option
 * names together with their value placeholders. The cases are independent, since each parse starts
 * from its own argument list.
 */
#include <gtest/gtest.h>

#include "options.h"

namespace kelvaro {

namespace {

using record::BeforeLoop;
using record::Options;

// Starts from the defaults and applies one change, so a case lists only the fields its arguments
// should alter. The parameter is a plain function pointer, which the lambdas convert to because
// they capture nothing.
Options With(void (*change)(Options&)) {
  Options options;
  change(options);
  return options;
}

TEST(RecordOptions, ReadsWhatScriptsPass) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Options expected;
  } cases[] = {
      {"no options: Escape at frame 699, nothing written", {}, Options{}},
      {"Escape before the loop", {"--escape-at", "pre"}, With([](Options& o) {
         o.escapeAt = BeforeLoop;
       })},
      {"the value may follow an equals sign",
       {"--escape-at=40", "--wav=out.wav"},
       With([](Options& o) {
         o.escapeAt = 40;
         o.wavFile = "out.wav";
       })},
      {"keys keep their order, an extended key as 0 and its scan code",
       {"--key", "5:0,72", "--key", "pre:3", "--key", "5:255"},
       With([](Options& o) {
         // Keys stay in command-line order, not sorted by frame: the second entry for frame 5
         // remains after the one before the loop. 255 is the largest byte accepted.
         o.keys = {{5, {0, 72}}, {BeforeLoop, {3}}, {5, {255}}};
       })},
      {"frames folder limited to some frames",
       {"--frames-dir", "raw", "--only", "40,0,7"},
       With([](Options& o) {
         // A set drops the order given, so 40,0,7 equals {0, 7, 40}.
         o.framesDir = "raw";
         o.only = std::set<int>{0, 7, 40};
       })},
      {"every output at once",
       {"--png", "p", "--video", "v.mp4", "--text", "t.txt", "--wav", "s.wav"},
       With([](Options& o) {
         o.pngDir = "p";
         o.videoFile = "v.mp4";
         o.textFile = "t.txt";
         o.wavFile = "s.wav";
       })},
      {"a video with the window's scanlines", {"--crt", "--video", "v.mp4"}, With([](Options& o) {
         o.crt = true;
         o.videoFile = "v.mp4";
       })},
      {"help", {"--help"}, With([](Options& o) { o.help = true; })},
      {"version", {"--version"}, With([](Options& o) { o.version = true; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = record::ParseOptions(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Comparing the whole struct also catches a field that was changed though no argument asked
    // for it.
    EXPECT_TRUE(*parsed.options == c.expected);
  }
}

// Numbers must be used up to their last character (12x fails) and fit their range: 99999999999 is
// beyond a 32-bit int and 256 beyond a byte. The word pre stands for a frame in --escape-at and
// --key, but not in --only.
TEST(RecordOptions, RejectsBadOptionsWithAMessageNamingThem) {
  struct Case {
    std::vector<std::string> args;
    const char* messagePart;
  } cases[] = {
      {{"--frames"}, "unknown option '--frames'"},
      {{"out.mp4"}, "unknown option 'out.mp4'"},
      {{"--escape-at"}, "--escape-at needs a value"},
      {{"--escape-at", "-1"}, "not '-1'"},
      {{"--escape-at", "12x"}, "not '12x'"},
      {{"--escape-at", "99999999999"}, "not '99999999999'"},
      {{"--escape-at", "1", "--escape-at", "2"}, "--escape-at given twice"},
      {{"--key", "3"}, "not '3'"},
      {{"--key", "3:"}, "not '3:'"},
      {{"--key", ":27"}, "not ':27'"},
      {{"--key", "3:256"}, "not '3:256'"},
      {{"--key", "3:1,,2"}, "not '3:1,,2'"},
      {{"--key", "first:27"}, "not 'first:27'"},
      {{"--only", "1"}, "--only needs --frames-dir"},
      {{"--frames-dir", "d", "--only", "1,pre"}, "not '1,pre'"},
      {{"--png", ""}, "--png needs a non-empty path"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--crt=1", "--video", "v.mp4"}, "--crt takes no value"},
      {{"--crt", "--png", "p"}, "--crt needs --video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messagePart);
    const auto parsed = record::ParseOptions(c.args);
    EXPECT_FALSE(parsed.options);
    // A partial match leaves the rest of the wording free to change, as long as the offending
    // option or value is still quoted.
    EXPECT_NE(parsed.error.find(c.messagePart), std::string::npos) << parsed.error;
  }
}

TEST(RecordOptions, HelpNamesEveryOption) {
  const std::string help = record::HelpText();
  for (const char* name :
       {"--escape-at N", "--key N:B[,B...]", "--frames-dir DIR", "--only LIST", "--png DIR",
        "--wav FILE", "--video FILE", "--text FILE", "--crt", "--help"}) {
    // A name that is missing doesn't end the loop, so one run reports all of them.
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

}  // namespace

}  // namespace kelvaro
