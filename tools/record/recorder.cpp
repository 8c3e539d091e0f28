#include "recorder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/temp_dir.h"
#include "intro/intro.h"
#include "pc/code_page_437.h"
#include "pc/timer_tick.h"
#include "platform/adplug/music_engine.h"
#include "platform/output/interruption.h"
#include "platform/output/output_file.h"
#include "platform/picture/crt_scaler.h"
#include "platform/picture/picture_scaler.h"
#include "platform/posix/data_file_lookup.h"
#include "platform/vga_text/font_file.h"
#include "platform/vga_text/shown_screen.h"
#include "platform/virtual/virtual_machine.h"
#include "png_file.h"
#include "video_encoder.h"
#include "video_format.h"
#include "wav_file.h"

namespace kelvaro::record {

namespace fs = std::filesystem;

namespace {

constexpr size_t ScreenBytes = pc::Vga::ScreenBytes;
constexpr int MaxGifFramesPerSecond = 50;

// Leading zeros keep the names in frame order when sorted: frame 7 as png is frame-000007.png.
std::string FrameName(const std::string& dir, int64_t index, const char* extension) {
  char name[40];
  std::snprintf(name, sizeof name, "frame-%06lld.%s", static_cast<long long>(index), extension);
  return (fs::path(dir) / name).string();
}

// The sample frame at which timer tick n (1 = the first) falls: n * 65536 / 1193182 s.
uint64_t TickSample(uint64_t tick, uint32_t rate) {
  // Worked out from the tick count each time, so rounding does not add up: at 44100 Hz tick 1
  // falls at sample 2422 and tick 5 at 12111, not at five times 2422.
  return tick * pc::TimerTickDivisor * rate / pc::TimerInputHz;
}
uint64_t TimeSample(int64_t ns, uint32_t rate) {
  return static_cast<uint64_t>(ns) * rate / NsPerSecond;
}

// Both modes fill the same 4:3 frame, as a monitor showed them: the window's nearest-neighbour
// scaler, each pixel the one under its top-left corner, or in graphics mode with --crt the
// window's scanlines; in 32-bit colours, then the channels taken out as RGB.
class FrameScaler {
 public:
  FrameScaler(int width, int height, bool crt)
      : width_(std::max(width, 0)),
        height_(std::max(height, 0)),
        crt_(crt),
        argb_(static_cast<size_t>(width_) * height_) {
    if (crt_) scanLines_.Resize(width_, height_);
  }
  void Scale(const platform::ShownScreen& from, std::vector<uint8_t>& rgb) {
    const auto colours = platform::PackedColours(from.colours);
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(width_) * sizeof(uint32_t);
    if (crt_ && from.height == pc::Vga::ScreenHeight) {
      scanLines_.Scale(from.indices, colours, argb_.data(), pitch);
    } else {
      nearest_.Resize(width_, height_, platform::Sampling::Corner, from.width, from.height);
      nearest_.Scale(from.indices, colours, argb_.data(), pitch);
    }
    // A row the same as the one above, as most rows are, is copied rather than taken apart.
    const size_t rgbRowBytes = static_cast<size_t>(width_) * 3;
    for (int y = 0; y < height_; ++y) {
      const uint32_t* row = argb_.data() + static_cast<size_t>(y) * width_;
      uint8_t* out = rgb.data() + y * rgbRowBytes;
      if (y > 0 && std::memcmp(row, row - width_, width_ * sizeof(uint32_t)) == 0) {
        std::memcpy(out, out - rgbRowBytes, rgbRowBytes);
        continue;
      }
      for (int x = 0; x < width_; ++x, out += 3) {
        out[0] = static_cast<uint8_t>(row[x] >> 16);
        out[1] = static_cast<uint8_t>(row[x] >> 8);
        out[2] = static_cast<uint8_t>(row[x]);
      }
    }
  }

 private:
  int width_, height_;
  bool crt_;
  platform::PictureScaler nearest_;
  platform::CrtScaler scanLines_;
  std::vector<uint32_t> argb_;
};

// Holds the sound track, the picture-only video and the palette until the file is finished;
// an interruption removes it with all it holds.
class TempDir {
 public:
  TempDir()
      : held_(std::make_unique<platform::InterruptionsHeld>()),
        dir_("kelvaro-record"),
        cleanup_(dir_.path().string(), true) {
    held_.reset();
  }
  std::string File(const char* name) const { return dir_ / name; }

 private:
  std::unique_ptr<platform::InterruptionsHeld> held_;  // until the folder is registered
  tools::TempDir dir_;
  platform::RemovedOnInterruption cleanup_;
};

class Progress {
 public:
  explicit Progress(std::ostream* out) : out_(out), start_(Clock::now()), next_(start_ + Quiet) {}
  void Update(int framesDrawn, int64_t timelineNs) {
    // Only one call in 16 goes on to read the clock, as this runs at each stretch of passing time.
    // The clock is real time, not the machine's, so a short run prints nothing.
    if (out_ == nullptr || ++calls_ % 16 != 0) return;
    const auto now = Clock::now();
    if (now < next_) return;
    next_ = now + Interval;
    char line[120];
    std::snprintf(line, sizeof line, "kelvaro-record: %d frames drawn, %.1f s of timeline...\n",
                  framesDrawn, static_cast<double>(timelineNs) / NsPerSecond);
    *out_ << line << std::flush;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr auto Quiet = std::chrono::seconds(3);
  static constexpr auto Interval = std::chrono::seconds(2);
  std::ostream* out_;
  // start_ must stay declared before next_, which is initialised from it.
  Clock::time_point start_, next_;
  uint32_t calls_ = 0;
};

std::string CheckFileTarget(const char* option, const std::string& path,
                            const platform::RunInputs& inputs) {
  std::error_code error;
  if (fs::is_directory(path, error)) return std::string(option) + ": " + path + " is a folder";
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, error)) {
    return std::string(option) + ": there is no folder " + parent.string();
  }
  if (const std::string clash = inputs.Clash(path); !clash.empty()) {
    return std::string(option) + ": " + path + " " + clash;
  }
  if (const std::string why = platform::WhyNotWritable(path); !why.empty()) {
    return std::string(option) + ": cannot write " + path + ": " + why;
  }
  return "";
}

// What a run reads, which no output may replace.
platform::RunInputs InputsOfTheRun(const Options& options) {
  platform::RunInputs inputs;
  inputs.Add("the data file", platform::DataFileLookedFor(platform::DataFilePlacesOfThisProcess()));
  if (!options.pngDir.empty() || !options.videoFile.empty()) {
    inputs.Add("the console font", platform::VgaFontPath);
  }
  if (!options.videoFile.empty()) inputs.Add("the ffmpeg program", FindProgram("ffmpeg"));
  return inputs;
}

std::string MakeFolder(const char* option, const std::string& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (!fs::is_directory(dir)) {
    return std::string(option) + ": cannot make the folder " + dir +
           (error ? ": " + error.message() : "");
  }
  if (const std::string why = platform::WhyNotWritable((fs::path(dir) / "frame").string());
      !why.empty()) {
    return std::string(option) + ": cannot write in " + dir + ": " + why;
  }
  return "";
}

}  // namespace

// Adding one less than a second before dividing rounds up: 0 ns gives frame 0, 1 ns gives frame 1,
// and 14285715 ns, just past frame 1, gives frame 2.
int64_t TimelineFrameAt(int64_t ns) {
  return (ns * TimelineFramesPerSecond + NsPerSecond - 1) / NsPerSecond;
}

std::string Prepare(const Options& options) {
  const platform::RunInputs inputs = InputsOfTheRun(options);
  std::string problem;
  if (!options.framesDir.empty()) problem = MakeFolder("--frames-dir", options.framesDir);
  if (problem.empty() && !options.pngDir.empty()) problem = MakeFolder("--png", options.pngDir);
  if (problem.empty() && !options.wavFile.empty())
    problem = CheckFileTarget("--wav", options.wavFile, inputs);
  if (problem.empty() && !options.textFile.empty()) {
    problem = CheckFileTarget("--text", options.textFile, inputs);
  }
  if (problem.empty() && !options.videoFile.empty() && !VideoFormatFor(options.videoFile)) {
    problem = "--video: " + options.videoFile + ": the name must end in " + KnownVideoExtensions();
  }
  // A GIF frame lasts a whole number of hundredths of a second, two at the least.
  if (problem.empty() && options.videoFramesPerSecond > MaxGifFramesPerSecond &&
      VideoFormatFor(options.videoFile)->videoCodec == "gif") {
    problem = "--fps: a GIF shows at most " + std::to_string(MaxGifFramesPerSecond) +
              " frames a second, not " + std::to_string(*options.videoFramesPerSecond);
  }
  if (problem.empty() && !options.videoFile.empty()) {
    problem = CheckFileTarget("--video", options.videoFile, inputs);
    if (problem.empty() && FindProgram("ffmpeg").empty()) {
      problem =
          "--video needs the ffmpeg program, which is not on PATH (Debian: apt-get install ffmpeg)";
    }
  }
  if (problem.empty() && (!options.pngDir.empty() || !options.videoFile.empty())) {
    try {
      platform::SystemCharacterSet();
    } catch (const std::runtime_error& error) {
      problem = std::string(
                    "text mode needs the VGA console font (Debian: apt-get install "
                    "console-setup-linux): ") +
                error.what();
    }
  }
  return problem;
}

namespace {

// The sound of the run: the music engine rendered up to each tick's exact position before the
// tick changes the synthesiser, and up to the present whenever time is about to pass.
class SoundTrack {
 public:
  SoundTrack(platform::VirtualMachine& vm, const std::string& wavPath)
      : vm_(vm), engine_(SoundSampleRate), wav_(wavPath, SoundSampleRate) {
    vm.musicEngine = &engine_;
    vm.onTimerTick = [this] {
      RenderTo(TickSample(vm_.TimerTicks(), SoundSampleRate));
      engine_.Tick();
    };
  }
  // Called as time is about to pass: the sound up to now.
  void CatchUp() { RenderTo(TimeSample(vm_.NowNs(), SoundSampleRate)); }
  // The sound to endNs, the end of the run and its hold, the file completed; returns the frames
  // written.
  uint64_t Finish(int64_t endNs) {
    CatchUp();
    RenderTo(TimeSample(endNs, SoundSampleRate));
    wav_.Close();
    return wav_.Frames();
  }

 private:
  // Does nothing when sample is not beyond rendered_, so ticks and CatchUp may ask for the same
  // stretch without doubling any sound. Pieces of at most 4096 stereo frames keep the buffer
  // small: 10000 frames go out as 4096, 4096 and 1808.
  void RenderTo(uint64_t sample) {
    while (rendered_ < sample) {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(sample - rendered_, 4096));
      samples_.resize(count * 2);
      engine_.Render(samples_.data(), count);
      wav_.Append(samples_.data(), count);
      rendered_ += count;
    }
  }

  platform::VirtualMachine& vm_;
  platform::MusicEngine engine_;
  WavFile wav_;
  uint64_t rendered_ = 0;
  std::vector<int16_t> samples_;
};

// The pictures of the 70 fps timeline, as PNGs and as the video's picture pass: every timeline
// frame that falls in a stretch of time shows the screen as it stands when the stretch begins.
// At a rate below 70 the video's frame k is timeline frame k * 70 / rate, rounded down: the
// frames between are dropped, evenly.
class PictureTrack {
 public:
  // No format: no video. The picture pass starts with the first frame shown.
  PictureTrack(const std::string& pngDir, const std::optional<VideoFormat>& format,
               int videoFramesPerSecond, const std::string& ffmpeg, const std::string& picturePath,
               bool crt)
      : pngDir_(pngDir),
        format_(format),
        ffmpeg_(ffmpeg),
        picturePath_(picturePath),
        framesPerSecond_(videoFramesPerSecond),
        rgb_(format ? static_cast<size_t>(format->width) * format->height * 3 : 0),
        scaler_(format ? format->width : 0, format ? format->height : 0, crt) {}

  bool Wanted() const { return !pngDir_.empty() || format_; }
  // Called just before time moves on to untilNs.
  void TimePassing(platform::VirtualMachine& vm, int64_t untilNs) {
    const int64_t end = TimelineFrameAt(untilNs);
    if (end > next_ && Wanted()) {
      // The screen as the display shows it, in either mode.
      const platform::ShownScreen shown =
          platform::ShowScreen(vm.vga(), vm.text(), platform::SystemCharacterSet, raster_);
      if (format_) {
        scaler_.Scale(shown, rgb_);
        if (!video_) {
          video_ =
              std::make_unique<VideoEncoder>(ffmpeg_, *format_, framesPerSecond_, picturePath_);
        }
      }
      const Rgb8Palette colours = platform::ColourBytes(shown.colours);
      for (int64_t frame = next_; frame < end; ++frame) {
        if (!pngDir_.empty()) {
          WritePalettedPng(FrameName(pngDir_, frame, "png"), shown.indices, shown.width,
                           shown.height, colours);
        }
        for (; video_ && videoFrames_ * TimelineFramesPerSecond / framesPerSecond_ == frame;
             ++videoFrames_) {
          video_->WriteFrame(rgb_.data());
        }
      }
    }
    next_ = std::max(next_, end);
  }
  // Whether the video's picture has a frame at all.
  bool HasVideo() const { return video_ != nullptr; }
  void Finish() {
    if (video_) video_->Finish();
  }

 private:
  std::string pngDir_;
  std::optional<VideoFormat> format_;
  std::string ffmpeg_;
  std::string picturePath_;
  int64_t next_ = 0;
  std::vector<uint8_t> raster_;  // the text mode's indices
  int framesPerSecond_;
  std::vector<uint8_t> rgb_;
  FrameScaler scaler_;
  int64_t videoFrames_ = 0;
  std::unique_ptr<VideoEncoder> video_;
};

// Must be called before the machine runs. Input marked BeforeLoop is typed at once, and the rest
// is handed over with its frame number; 27 is the Escape character.
void ScriptKeys(const Options& options, platform::VirtualMachine& vm) {
  // Keys go first, so that an Escape arriving for the same poll is read after them.
  for (const KeyArrival& key : options.keys) {
    if (key.frame == BeforeLoop) {
      vm.TypeKeys(key.bytes);
    } else {
      vm.TypeKeysAtFrame(key.frame, key.bytes);
    }
  }
  if (options.escapeAt == BeforeLoop) {
    vm.TypeKeys({27});
  } else {
    vm.TypeKeysAtFrame(options.escapeAt, {27});
  }
}

}  // namespace

RecordResult Record(const Options& options, std::ostream* progress) {
  // The data file is looked for as the intro looks for it on the real machine.
  platform::DataFileFiles dataFiles(platform::DataFilePlacesOfThisProcess());
  platform::VirtualMachine vm;
  vm.useHostFiles = true;
  vm.hostFiles = &dataFiles;
  vm.keepLog = false;
  vm.frameDurationNs = LoopFrameNs;
  ScriptKeys(options, vm);

  RecordResult result;
  Progress progressLine(progress);
  const bool wantVideo = !options.videoFile.empty();
  std::unique_ptr<TempDir> temp = wantVideo ? std::make_unique<TempDir>() : nullptr;
  const std::string wavPath =
      options.wavFile.empty() && temp ? temp->File("sound.wav") : options.wavFile;
  std::unique_ptr<SoundTrack> sound =
      wavPath.empty() ? nullptr : std::make_unique<SoundTrack>(vm, wavPath);
  std::optional<VideoFormat> format = wantVideo ? VideoFormatFor(options.videoFile) : std::nullopt;
  if (wantVideo && !format) throw std::runtime_error("--video: no format for " + options.videoFile);
  // Without --fps the picture pass takes the whole timeline and a format of fewer frames a
  // second makes its own choice; with it, the recorder drops them.
  const int passFramesPerSecond = options.videoFramesPerSecond.value_or(TimelineFramesPerSecond);
  if (format && options.videoFramesPerSecond) format->framesPerSecond = passFramesPerSecond;
  const std::string ffmpeg = wantVideo ? FindProgram("ffmpeg") : "";
  PictureTrack pictures(options.pngDir, format, passFramesPerSecond, ffmpeg,
                        temp ? temp->File(PictureFileName) : "", options.crt);
  vm.onTimePassing = [&](int64_t untilNs) {
    if (sound) sound->CatchUp();
    pictures.TimePassing(vm, untilNs);
    progressLine.Update(vm.framesDrawn, untilNs);
  };

  vm.onFrame = [&](int frame) {
    if (frame == 0) result.loopStartNs = vm.NowNs();
    if (options.framesDir.empty()) return;
    if (frame == 0) {
      const auto& table = vm.vga().Dac().Table();
      platform::WriteOutputFile((fs::path(options.framesDir) / "palette.raw").string(),
                                table.data(), table.size());
    }
    if (!options.only || options.only->count(frame)) {
      platform::WriteOutputFile(FrameName(options.framesDir, frame, "raw"), vm.vga().ScreenMemory(),
                                ScreenBytes);
    }
  };

  result.status = vm.Run([] { StartIntroProcess(); });
  // The final screen held: the timeline goes on that long with nothing changing.
  const int64_t endNs = vm.NowNs() + static_cast<int64_t>(HoldMs(options)) * 1'000'000;
  pictures.TimePassing(vm, endNs);
  result.framesDrawn = vm.framesDrawn;
  result.timelineNs = endNs;
  result.timelineFrames = TimelineFrameAt(endNs);
  result.standardOutput = vm.standardOutput;
  if (const std::string problem = dataFiles.Problem(result.status); !problem.empty()) {
    result.notes.push_back(problem);
  }

  if (sound) result.soundFrames = sound->Finish(endNs);
  pictures.Finish();
  if (pictures.HasVideo()) {
    platform::OutputFile video(options.videoFile);
    for (const auto& run : FinishingRuns(*format, temp->File(PictureFileName), wavPath,
                                         temp->File(PaletteFileName), video.WorkingPath())) {
      RunFfmpeg(ffmpeg, run, options.videoFile);
    }
    video.Commit();
  } else if (wantVideo) {
    result.notes.push_back("no video written: the run ended before anything was shown");
  }
  if (!options.textFile.empty()) {
    std::string text;
    // Each cell's character as the screen shows it, in UTF-8.
    for (int row = 1; row <= pc::TextScreen::Rows; ++row) {
      for (const char c : vm.text().RowText(row)) text += pc::Cp437ToUtf8(static_cast<uint8_t>(c));
      text += "\n";
    }
    platform::WriteOutputFile(options.textFile, text.data(), text.size());
  }
  return result;
}

std::string Summary(const RecordResult& result) {
  char line[200];
  std::snprintf(line, sizeof line,
                "kelvaro-record: %d frame%s drawn, timeline %.3f s (%lld frames at 70 fps), exit "
                "status %d",
                result.framesDrawn, result.framesDrawn == 1 ? "" : "s",
                static_cast<double>(result.timelineNs) / NsPerSecond,
                static_cast<long long>(result.timelineFrames), result.status);
  return line;
}

}  // namespace kelvaro::record
