// The --video formats by extension, and the runs that make a GIF without the sound.
#include "video_format.h"

#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kelvaro::record::VideoFormatFor;

// Only the end of the name counts: the dot in the folder dir.x must not be taken for the
// extension. The GIF has an empty audio codec and half the usual 70 frames a second.
TEST(VideoFormat, ChoosesByExtensionInAnyLetterCase) {
  const struct {
    const char* path;
    const char* video;
    const char* audio;
    int fps, width, height;
  } cases[] = {
      {"clip.mp4", "h264", "aac", 70, 960, 720},  {"dir.x/CLIP.MP4", "h264", "aac", 70, 960, 720},
      {"clip.mkv", "h264", "aac", 70, 960, 720},  {"clip.webm", "vp9", "opus", 70, 960, 720},
      {"clip.WebM", "vp9", "opus", 70, 960, 720}, {"clip.gif", "gif", "", 35, 640, 480},
  };
  for (const auto& c : cases) {
    const auto format = VideoFormatFor(c.path);
    // Stops here for an unknown extension, because the result is dereferenced below.
    ASSERT_TRUE(format) << c.path;
    EXPECT_EQ(format->videoCodec, c.video) << c.path;
    EXPECT_EQ(format->audioCodec, c.audio) << c.path;
    EXPECT_EQ(format->framesPerSecond, c.fps) << c.path;
    // Together with the width checked below, this settles the height too: 960 * 3 = 720 * 4.
    EXPECT_EQ(format->width * 3, format->height * 4) << c.path << ": a 4:3 frame";
    EXPECT_EQ(format->width, c.width) << c.path;
  }
}

// The names cover a missing dot, an empty extension, a longer one that begins with a known one, a
// known one that is not last, and a folder called gif.
TEST(VideoFormat, KnowsNoOtherExtension) {
  for (const char* path : {"clip.avi", "clip", "mp4", "clip.mp4.part", ".mp4x", "clip.", "gif/"}) {
    EXPECT_FALSE(VideoFormatFor(path)) << path;
  }
}

bool Has(const std::vector<std::string>& args, const std::string& word) {
  // The word must equal a whole argument; being part of a longer one does not count.
  return std::find(args.begin(), args.end(), word) != args.end();
}

TEST(VideoFormat, SoundGoesIntoEveryFormatButTheGif) {
  for (const char* path : {"a.mp4", "a.mkv", "a.webm", "a.gif"}) {
    const auto format = *VideoFormatFor(path);
    const auto runs = kelvaro::record::FinishingRuns(format, "/t/picture.mkv", "/t/sound.wav",
                                                     "/t/palette.png", "/out/a");
    bool soundRead = false;
    // The sound may be read in any of the runs, so the answer is gathered over all of them.
    for (const auto& run : runs) soundRead = soundRead || Has(run, "file:/t/sound.wav");
    EXPECT_EQ(soundRead, !format.audioCodec.empty()) << path;
    EXPECT_EQ(runs.back().back(), "file:/out/a") << path << ": the last run writes the output";
    // The picture pass feeds frames of the format's own size.
    const auto picture = kelvaro::record::PicturePassArguments(format, "/t/picture.mkv");
    EXPECT_TRUE(Has(picture, std::to_string(format.width) + "x" + std::to_string(format.height)))
        << path;
  }
  const auto gif = kelvaro::record::FinishingRuns(*VideoFormatFor("a.gif"), "p", "s", "pal", "o");
  ASSERT_EQ(gif.size(), 2u) << "the palette for the clip, then the GIF drawn in it";
  // The order matters: the first run writes the palette file that the second one reads.
  EXPECT_EQ(gif[0].back(), "file:pal");
  EXPECT_TRUE(Has(gif[1], "file:pal"));
}

// A row added to the table is accepted, and named in the refusal and in --help.
TEST(VideoFormat, EveryRowIsAcceptedAndNamedInTheMessages) {
  const std::string known = kelvaro::record::KnownVideoExtensions();
  const std::string help = kelvaro::record::HelpText();
  for (const auto& format : kelvaro::record::VideoFormats()) {
    const auto chosen = VideoFormatFor("clip" + format.extension);
    ASSERT_TRUE(chosen) << format.extension;
    // Finding some format is not enough. The descriptions show whether the lookup landed on this
    // row or on another whose extension also fits the name.
    EXPECT_EQ(chosen->description, format.description) << format.extension;
    EXPECT_NE(known.find(format.extension), std::string::npos) << known;
    const std::string rate = std::to_string(format.width) + "x" + std::to_string(format.height) +
                             " at " + std::to_string(format.framesPerSecond) + " fps";
    std::istringstream lines(help);
    bool listed = false;
    for (std::string line; std::getline(lines, line);) {
      const size_t start = line.find_first_not_of(' ');
      // One line of the help must start with the extension, after its indent, and also hold the
      // size and rate, such as 640x480 at 35 fps for .gif. The space after the extension keeps a
      // longer one from matching. A blank line has no start and is ruled out first, since compare
      // would throw on that position.
      listed = listed ||
               (start != std::string::npos &&
                line.compare(start, format.extension.size() + 1, format.extension + " ") == 0 &&
                line.find(rate) != std::string::npos);
    }
    EXPECT_TRUE(listed) << format.extension << " with " << rate << " in:\n" << help;
  }
}

}  // namespace
