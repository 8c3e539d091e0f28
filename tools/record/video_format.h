// The video formats --video writes, chosen by the file's extension, and the ffmpeg runs that
// make each: the picture pass fed with raw frames, then the runs that finish the file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvaro::record {

// One format: what the file holds and the ffmpeg arguments that make it.
struct VideoFormat {
  std::string extension;    // ".mp4"; the end of the name, which may hold a dot of its own
  std::string description;  // for --help: "H.264 and AAC in MP4"
  std::string videoCodec;   // as ffprobe names it
  std::string audioCodec;   // as ffprobe names it; empty: no sound
  int framesPerSecond;      // of the finished file; the frames come at 70 a second
  int width, height;        // the 4:3 frame both display modes are scaled to
  // The picture pass's encoder, from the raw frames at 70 a second into a Matroska file.
  std::vector<std::string> pictureEncoder;
  // The finishing run's sound encoder, after the picture is copied; empty with no sound.
  std::vector<std::string> soundEncoder;
  // The output's container, last before its name.
  std::vector<std::string> container;
  // A palette format (no sound): the filter that builds the palette for the clip at
  // framesPerSecond, and the one that draws the clip in it; both empty for the others.
  std::string paletteMaker = {}, paletteUser = {};
};

// Every format, in the order the messages list them.
std::span<const VideoFormat> VideoFormats();
// The format for the end of path's name (any letter case; the longest extension that fits), or
// nothing for an extension not known.
std::optional<VideoFormat> VideoFormatFor(const std::string& path);
// The known extensions, for messages: ".mp4, .mkv, .webm or .gif".
std::string KnownVideoExtensions();

// Where the picture pass writes, inside the run's temporary folder.
constexpr const char* PictureFileName = "picture.mkv";
constexpr const char* PaletteFileName = "palette.png";

// ffmpeg's arguments, after the program name, for the pass that takes raw RGB frames of the
// format's size at framesPerSecond on standard input and encodes them to picturePath.
std::vector<std::string> PicturePassArguments(const VideoFormat& format,
                                              const std::string& picturePath,
                                              int framesPerSecond = 70);

// The ffmpeg runs, in order, that make outputPath from the picture and the sound (a GIF takes
// no sound; it builds its palette for the clip at palettePath first).
std::vector<std::vector<std::string>> FinishingRuns(const VideoFormat& format,
                                                    const std::string& picturePath,
                                                    const std::string& wavPath,
                                                    const std::string& palettePath,
                                                    const std::string& outputPath);

}  // namespace kelvaro::record
