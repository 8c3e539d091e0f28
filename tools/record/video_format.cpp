/*
 * Holds the table of output formats, picks one by file name and builds the ffmpeg argument lists
 * for it. The work is split in two: a picture pass encodes raw frames to an intermediate Matroska
 * file, then the finishing runs add the sound or, for a palette format, redraw the clip in its own
 * palette. Nothing is started here; the functions only return arguments, without the program name,
 * so the caller must run the lists in the order given.
 */
#include "video_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kelvaro::record {

namespace {

constexpr int FrameRate = 70;

// yuv420p halves the colour resolution both ways, so width and height must be even, as 960 and 720
// are.
const std::vector<std::string> H264 = {"-c:v", "libx264", "-preset",  "veryfast",
                                       "-crf", "18",      "-pix_fmt", "yuv420p"};
const std::vector<std::string> Aac = {"-c:a", "aac", "-b:a", "192k"};

// Entries copy H264 and Aac while the table is initialised, so those two must stay defined above
// it. The order sets only how messages list the formats, not which one a name matches. An entry
// without a paletteMaker is always muxed with the sound, so it needs a soundEncoder that its
// container accepts.
const VideoFormat Formats[] = {
    {.extension = ".mp4",
     .description = "H.264 and AAC in MP4",
     .videoCodec = "h264",
     .audioCodec = "aac",
     .framesPerSecond = FrameRate,
     .width = 960,
     .height = 720,
     .pictureEncoder = H264,
     .soundEncoder = Aac,
     .container = {"-movflags", "+faststart", "-f", "mp4"}},
    {.extension = ".mkv",
     .description = "H.264 and AAC in Matroska",
     .videoCodec = "h264",
     .audioCodec = "aac",
     .framesPerSecond = FrameRate,
     .width = 960,
     .height = 720,
     .pictureEncoder = H264,
     .soundEncoder = Aac,
     .container = {"-f", "matroska"}},
    {.extension = ".webm",
     .description = "VP9 and Opus in WebM",
     .videoCodec = "vp9",
     .audioCodec = "opus",
     .framesPerSecond = FrameRate,
     .width = 960,
     .height = 720,
     // libvpx's fastest setting: several times quicker than its good ones, and the flat
     // artwork needs no more.
     .pictureEncoder = {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt",
                        "1", "-crf", "30", "-b:v", "0", "-pix_fmt", "yuv420p"},
     .soundEncoder = {"-c:a", "libopus", "-b:a", "160k"},
     .container = {"-f", "webm"}},
    // For archives: every pixel and every sample as the recorder made them.
    {.extension = ".ffv1.mkv",
     .description = "FFV1 and FLAC in Matroska, lossless",
     .videoCodec = "ffv1",
     .audioCodec = "flac",
     .framesPerSecond = FrameRate,
     .width = 960,
     .height = 720,
     .pictureEncoder = {"-c:v", "ffv1", "-level", "3", "-slices", "16", "-slicecrc", "1",
                        "-pix_fmt", "bgr0"},
     .soundEncoder = {"-c:a", "flac"},
     .container = {"-f", "matroska"}},
    // Viewers hold a GIF frame for at least 2/100 s, so it shows every other frame, and
    // smaller: a GIF is for a chat or a page.
    {.extension = ".gif",
     .description = "its palette built for the clip, no sound",
     .videoCodec = "gif",
     .audioCodec = "",
     .framesPerSecond = FrameRate / 2,
     .width = 640,
     .height = 480,
     // Lossless, so that the palette pass sees the colours as they were drawn.
     .pictureEncoder = {"-c:v", "libx264rgb", "-qp", "0", "-preset", "ultrafast"},
     .soundEncoder = {},
     .container = {"-loop", "0", "-f", "gif"},
     .paletteMaker = "palettegen=stats_mode=full:reserve_transparent=0",
     .paletteUser = "paletteuse=dither=none:diff_mode=rectangle"},
};

// The explicit protocol keeps ffmpeg from reading a name such as "a:b.mp4" as protocol "a", or one
// that starts with a dash as an option.
std::string File(const std::string& path) {
  return "file:" + path;
}

// These runs inherit this process's standard input, and -nostdin keeps ffmpeg from reading keys
// from it. -y overwrites an existing target instead of asking.
const std::vector<std::string> Quiet = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};

std::vector<std::string> Run(std::vector<std::string> args) {
  args.insert(args.begin(), Quiet.begin(), Quiet.end());
  return args;
}

// more must not be args itself, since a vector cannot insert a range of its own elements.
void Append(std::vector<std::string>& args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
}

}  // namespace

std::span<const VideoFormat> VideoFormats() {
  return Formats;
}

// Both ".mkv" and ".ffv1.mkv" fit "Take.FFV1.MKV"; the longer one wins, so the lossless format is
// chosen wherever it stands in the table. Folder names are ignored, and a file called just ".mp4"
// gives nothing.
std::optional<VideoFormat> VideoFormatFor(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  // Going through unsigned char matters: tolower is undefined for the negative values that
  // non-ASCII bytes can have as plain char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const VideoFormat* found = nullptr;
  for (const VideoFormat& format : Formats) {
    // A name of the extension alone has none.
    if (name.size() > format.extension.size() && name.ends_with(format.extension) &&
        (!found || format.extension.size() > found->extension.size())) {
      found = &format;
    }
  }
  if (!found) return std::nullopt;
  return *found;
}

std::string KnownVideoExtensions() {
  std::string list;
  const size_t count = std::size(Formats);
  for (size_t i = 0; i < count; ++i) {
    // The last entry is joined with "or", giving ".mp4, .mkv, .webm, .ffv1.mkv or .gif".
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += Formats[i].extension;
  }
  return list;
}

std::vector<std::string> PicturePassArguments(const VideoFormat& format,
                                              const std::string& picturePath, int framesPerSecond) {
  // Raw video has no header, so pixel layout, size and rate must be stated, and stated before -i,
  // where options apply to the input. A size or rate that differs from what the caller sends would
  // shear the picture or change its speed.
  std::vector<std::string> args = {
      "-hide_banner",
      "-loglevel",
      "error",
      "-y",
      "-f",
      "rawvideo",
      "-pixel_format",
      "rgb24",
      "-video_size",
      std::to_string(format.width) + "x" + std::to_string(format.height),
      "-framerate",
      std::to_string(framesPerSecond),
      "-i",
      "pipe:0"};
  Append(args, format.pictureEncoder);
  Append(args, {"-an", "-f", "matroska", File(picturePath)});
  return args;
}

std::vector<std::vector<std::string>> FinishingRuns(const VideoFormat& format,
                                                    const std::string& picturePath,
                                                    const std::string& wavPath,
                                                    const std::string& palettePath,
                                                    const std::string& outputPath) {
  // Palette formats take two runs and leave wavPath unused: the first reduces the clip to one
  // palette image, the second reads that image as input 1. Both apply the same rate, "fps=35" for
  // the GIF, so the palette is counted from the very frames that are drawn.
  if (!format.paletteMaker.empty()) {
    const std::string rate = "fps=" + std::to_string(format.framesPerSecond);
    std::vector<std::string> draw = {"-i",     File(picturePath),
                                     "-i",     File(palettePath),
                                     "-lavfi", rate + "[clip];[clip][1:v]" + format.paletteUser};
    Append(draw, format.container);
    draw.push_back(File(outputPath));
    return {
        Run({"-i", File(picturePath), "-vf", rate + "," + format.paletteMaker, "-frames:v", "1",
             "-update", "1", File(palettePath)}),
        Run(draw),
    };
  }
  // The picture is copied, not encoded again, so this run costs little and loses no quality. The
  // maps take the picture from input 0 and the sound from input 1.
  std::vector<std::string> args = {
      "-i", File(picturePath), "-i", File(wavPath), "-map", "0:v", "-map", "1:a", "-c:v", "copy"};
  Append(args, format.soundEncoder);
  Append(args, format.container);
  args.push_back(File(outputPath));
  return {Run(args)};
}

}  // namespace kelvaro::record
