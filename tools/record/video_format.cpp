/*
 * Holds the table of video formats and builds the ffmpeg argument lists for them; nothing is run
 * here. A file's extension picks the format, the picture pass encodes the piped frames into a file
 * without sound, and the finishing runs turn that into the output, either by adding the sound or,
 * for a format without audio, through a colour palette. Those runs must be carried out in the
 * order returned, as the second GIF run reads the palette that the first one writes.
 */
#include "video_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kelvaro::record {

namespace {

constexpr int FrameRate = 70;

const VideoFormat Formats[] = {
    {".mp4", "h264", "aac", FrameRate, 960, 720},
    {".mkv", "h264", "aac", FrameRate, 960, 720},
    {".webm", "vp9", "opus", FrameRate, 960, 720},
    // Viewers hold a GIF frame for at least 2/100 s, so it shows every other frame, and
    // smaller: a GIF is for a chat or a page.
    {".gif", "gif", "", FrameRate / 2, 640, 480},
};

// The prefix keeps ffmpeg from taking a colon in the name for a protocol, or a leading dash for an
// option.
std::string File(const std::string& path) {
  return "file:" + path;
}

// -nostdin is there because these runs inherit the recorder's own standard input, and -y because
// the output already exists as an empty temporary file.
const std::vector<std::string> Quiet = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};

std::vector<std::string> Run(std::vector<std::string> args) {
  args.insert(args.begin(), Quiet.begin(), Quiet.end());
  return args;
}

}  // namespace

std::optional<VideoFormat> VideoFormatFor(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Lower case, so that Clip.MP4 finds .mp4.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const VideoFormat& format : Formats) {
    if (format.extension == extension) return format;
  }
  return std::nullopt;
}

std::string KnownVideoExtensions() {
  return ".mp4, .mkv, .webm or .gif";
}

std::vector<std::string> PicturePassArguments(const VideoFormat& format,
                                              const std::string& picturePath) {
  // Raw frames carry no header, so their size, pixel format and rate have to be given before -i.
  // The rate is 70 for a GIF too; the drop to 35 waits for the finishing runs.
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
      std::to_string(FrameRate),
      "-i",
      "pipe:0"};
  std::vector<std::string> codec;
  if (format.videoCodec == "h264") {
    codec = {"-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-pix_fmt", "yuv420p"};
  } else if (format.videoCodec == "vp9") {
    // libvpx's fastest setting: several times quicker than its good ones, and the flat
    // artwork needs no more.
    codec = {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",        "-row-mt",
             "1",    "-crf",       "30",        "-b:v",     "0",         "-pix_fmt", "yuv420p"};
  } else {
    // Lossless, so that the palette pass sees the colours as they were drawn.
    codec = {"-c:v", "libx264rgb", "-qp", "0", "-preset", "ultrafast"};
  }
  args.insert(args.end(), codec.begin(), codec.end());
  args.insert(args.end(), {"-an", "-f", "matroska", File(picturePath)});
  return args;
}

std::vector<std::vector<std::string>> FinishingRuns(const VideoFormat& format,
                                                    const std::string& picturePath,
                                                    const std::string& wavPath,
                                                    const std::string& palettePath,
                                                    const std::string& outputPath) {
  if (format.audioCodec.empty()) {
    // Both runs use the same rate filter, so the palette is gathered from the frames that the GIF
    // keeps. wavPath is not used on this route.
    const std::string rate = "fps=" + std::to_string(format.framesPerSecond);
    return {
        Run({"-i", File(picturePath), "-vf",
             rate + ",palettegen=stats_mode=full:reserve_transparent=0", "-frames:v", "1",
             "-update", "1", File(palettePath)}),
        Run({"-i", File(picturePath), "-i", File(palettePath), "-lavfi",
             rate + "[clip];[clip][1:v]paletteuse=dither=none:diff_mode=rectangle", "-loop", "0",
             "-f", "gif", File(outputPath)}),
    };
  }
  // The pictures are copied, not encoded again. Each branch below names its container with -f,
  // because an output name such as clip.mp4.a1B2c3 has no ending that ffmpeg could go by.
  std::vector<std::string> args = {
      "-i", File(picturePath), "-i", File(wavPath), "-map", "0:v", "-map", "1:a", "-c:v", "copy"};
  if (format.extension == ".webm") {
    args.insert(args.end(), {"-c:a", "libopus", "-b:a", "160k", "-f", "webm"});
  } else if (format.extension == ".mkv") {
    args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k", "-f", "matroska"});
  } else {
    // +faststart moves the index to the front of the file, so that playback can begin before all
    // of it has arrived.
    args.insert(args.end(),
                {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4"});
  }
  args.push_back(File(outputPath));
  return {Run(args)};
}

}  // namespace kelvaro::record
