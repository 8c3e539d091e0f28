/*
 * Turns the recorder's command line into an Options value or one error message, and builds the
 * help text. ParseOptions walks the arguments once, hands each value to a small parser that yields
 * nothing for bad input, and words the error itself, so the first mistake met ends the parse.
 * Rules that tie two options together wait until the walk is over. Nothing here touches the file
 * system; whether the paths can be written is checked afterwards by Prepare.
 */
#include "options.h"

#include "video_format.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "command_line.h"

namespace kelvaro::record {

namespace {

// Accepts a whole decimal number from 0 up to the largest int. The parse must stop exactly at the
// end, so "12x" and "1 2" fail; a leading blank or plus sign fails too, and a number too large for
// int comes back as an error rather than wrapped.
std::optional<int> ParseCount(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 0) return std::nullopt;
  return value;
}

// BeforeLoop is -1, a value ParseCount never returns, so only the word "pre" can produce it.
std::optional<int> ParseFrame(std::string_view text) {
  if (text == "pre") return BeforeLoop;
  return ParseCount(text);
}

// Splits at commas; an empty piece anywhere makes the whole list invalid.
std::optional<std::vector<std::string_view>> SplitList(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const size_t comma = text.find(',');
    // With no comma left, comma is npos and substr takes the whole rest. The pieces are views into
    // the caller's text, which must outlive them.
    const std::string_view piece = text.substr(0, comma);
    if (piece.empty()) return std::nullopt;
    pieces.push_back(piece);
    if (comma == std::string_view::npos) return pieces;
    // After a trailing comma this leaves empty text, so "1,2," fails on the next turn instead of
    // passing as two pieces.
    text.remove_prefix(comma + 1);
  }
}

// "pre:0,72" becomes frame -1 with bytes 0 and 72. At least one byte is required, and a second
// colon fails because ParseCount stops at it.
std::optional<KeyArrival> ParseKey(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto frame = ParseFrame(text.substr(0, colon));
  const auto pieces = SplitList(text.substr(colon + 1));
  if (!frame || !pieces) return std::nullopt;
  KeyArrival key{*frame, {}};
  for (std::string_view piece : *pieces) {
    const auto byte = ParseCount(piece);
    // The range is tested before the cast, which would otherwise turn 256 into 0.
    if (!byte || *byte > 255) return std::nullopt;
    key.bytes.push_back(static_cast<uint8_t>(*byte));
  }
  return key;
}

// The set drops repeats and order: "5,3,5" gives 3 and 5. ParseCount is used rather than
// ParseFrame, so "pre" is refused here.
std::optional<std::set<int>> ParseFrameList(std::string_view text) {
  const auto pieces = SplitList(text);
  if (!pieces) return std::nullopt;
  std::set<int> frames;
  for (std::string_view piece : *pieces) {
    const auto frame = ParseCount(piece);
    if (!frame) return std::nullopt;
    frames.insert(*frame);
  }
  return frames;
}

// Seconds with at most three decimals ("2", "0.5", "1.25"), in milliseconds.
std::optional<uint32_t> ParseSeconds(std::string_view text) {
  const size_t point = text.find('.');
  // Digits are required before the point, so ".5" fails while "0.5" passes.
  const auto whole = ParseCount(text.substr(0, point));
  // The bound keeps the multiplication below well inside 32 bits; the tighter limit for --hold is
  // applied by ParseOptions.
  if (!whole || *whole > 86'400) return std::nullopt;
  uint32_t ms = static_cast<uint32_t>(*whole) * 1000;
  if (point == std::string_view::npos) return ms;
  const std::string_view fraction = text.substr(point + 1);
  if (fraction.empty() || fraction.size() > 3) return std::nullopt;
  // Each digit is worth a tenth of the one before, in whole milliseconds without floating point:
  // "1.25" is 1000 + 2 * 100 + 5 * 10 = 1250.
  uint32_t scale = 100;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    ms += static_cast<uint32_t>(c - '0') * scale;
    scale /= 10;
  }
  return ms;
}

// Leaves the options empty, which is what main tests before it prints the message and returns 2.
ParsedOptions Fail(std::string message) {
  return {std::nullopt, std::move(message)};
}

// The help's lines for the formats, one a row of the table.
std::string VideoFormatLines() {
  // The widest extension sets the column. The padding below is then at least two blanks and its
  // unsigned subtraction cannot wrap: with a widest of 5, an extension of 4 gets 3 blanks.
  size_t width = 0;
  for (const VideoFormat& format : VideoFormats()) width = std::max(width, format.extension.size());
  std::string lines;
  for (const VideoFormat& format : VideoFormats()) {
    lines += std::string(25, ' ') + format.extension +
             std::string(width + 2 - format.extension.size(), ' ') + format.description + ", " +
             std::to_string(format.width) + "x" + std::to_string(format.height) + " at " +
             std::to_string(format.framesPerSecond) + " fps\n";
  }
  return lines;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  Options options;
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first equals sign, so "--wav=a=b" names the file "a=b". Short options are not
    // split: "-h=1" stays whole and is reported as unknown.
    if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (name == "--help" || name == "-h") {
      if (value) return Fail("--help takes no value");
      // Parsing goes on after this, so a later mistake still wins over the help.
      options.help = true;
      continue;
    }
    if (name == "--crt") {
      if (value) return Fail("--crt takes no value");
      options.crt = true;
      continue;
    }
    if (name == "--version") {
      if (value) return Fail("--version takes no value");
      options.version = true;
      continue;
    }
    // Options that take a value. The name is checked before a value is sought, so a misspelt last
    // option is reported as unknown, not as lacking its value.
    static const std::set<std::string> known = {"--escape-at", "--key", "--frames-dir", "--only",
                                                "--png",       "--wav", "--video",      "--text",
                                                "--fps",       "--hold"};
    if (!known.count(name)) return Fail(UnknownOption(args[i]));
    if (!value) {
      if (i + 1 >= args.size()) return Fail(name + " needs a value");
      // The next argument is taken whatever it looks like: "--wav --crt" records to a file named
      // "--crt". An empty value after an equals sign counts as given and does not reach for the
      // next argument.
      value = args[++i];
    }
    // The name no longer holds its value here, so "--wav a --wav=b" is caught as a repeat.
    if (name != "--key" && !seen.insert(name).second) return Fail(name + " given twice");
    const std::string& text = *value;
    if (name == "--escape-at") {
      const auto frame = ParseFrame(text);
      if (!frame) return Fail("--escape-at wants a frame number or 'pre', not '" + text + "'");
      options.escapeAt = *frame;
    } else if (name == "--key") {
      const auto key = ParseKey(text);
      if (!key) {
        return Fail(
            "--key wants FRAME:BYTE[,BYTE...] (FRAME a number or 'pre', BYTE 0..255), not '" +
            text + "'");
      }
      // Order is kept because ScriptKeys queues the arrivals in this order.
      options.keys.push_back(*key);
    } else if (name == "--fps") {
      const auto rate = ParseCount(text);
      if (!rate || *rate < 1 || *rate > MaxVideoFramesPerSecond) {
        return Fail(
            "--fps wants a whole number of frames a second from 1 to 70 (such as 60, 50 "
            "or 30), not '" +
            text + "'");
      }
      options.videoFramesPerSecond = *rate;
    } else if (name == "--hold") {
      const auto ms = ParseSeconds(text);
      // The limit itself is allowed: "3600" is 3600000 ms and passes, "3600.001" does not.
      if (!ms || *ms > MaxHoldMs) {
        return Fail("--hold wants seconds from 0 to 3600 (such as 2 or 0.5), not '" + text + "'");
      }
      options.holdMs = *ms;
    } else if (name == "--only") {
      options.only = ParseFrameList(text);
      if (!options.only)
        return Fail("--only wants frame numbers separated by commas, not '" + text + "'");
    } else if (text.empty()) {
      // An empty path in Options means the output was not asked for, so accepting one would
      // silently drop it. The options above refuse empty text through their own parsers.
      return Fail(name + " needs a non-empty path");
    } else if (name == "--frames-dir") {
      options.framesDir = text;
    } else if (name == "--png") {
      options.pngDir = text;
    } else if (name == "--wav") {
      options.wavFile = text;
    } else if (name == "--video") {
      options.videoFile = text;
    } else {
      // Reached by elimination, for --text. A name added to the known set without a branch of its
      // own would end up here.
      options.textFile = text;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (options.only && options.framesDir.empty()) return Fail("--only needs --frames-dir");
  if (options.crt && options.videoFile.empty()) return Fail("--crt needs --video");
  if (options.videoFramesPerSecond && options.videoFile.empty()) return Fail("--fps needs --video");
  return {options, ""};
}

// An explicit --hold 0 differs from no --hold: with a video the first gives 0 ms, the second 2000.
uint32_t HoldMs(const Options& options) {
  return options.holdMs.value_or(options.videoFile.empty() ? 0 : DefaultVideoHoldMs);
}

// The format lines come from the table, but the limits and defaults in the prose, such as 699, 70
// and 3600, are typed by hand and must be changed along with the constants in the header.
std::string HelpText() {
  return R"(Usage: kelvaro-record [OPTION]...
Plays the intro headless on a virtual machine and writes what a viewer would have seen and
heard. The data file is looked for as kelvaro looks for it: $KELVARO_DATA, else kelvaro.exe in
the current directory, else the installed one. One frame of the animation loop takes 1/70 s
of the timeline, the waits take their own time, the music ticks 1193182/65536 times a second.
Nothing is written unless asked for.

  --escape-at N        Escape waits for the key poll of loop frame N (0 = the first frame);
                       'pre': Escape is typed before the loop. Default 699 (ten seconds).
  --key N:B[,B...]     these key bytes (0..255, as the keyboard read returns them; an extended
                       key is 0 followed by its scan code) arrive for the poll of frame N, or
                       before the loop with 'pre'. Repeatable. They are queued ahead of an
                       Escape for the same frame; queued keys are read one per frame.
  --frames-dir DIR     the screen after the zoom copy of every loop frame, 64000 bytes, as
                       DIR/frame-NNNNNN.raw (six digits, the loop frame index), and
                       DIR/palette.raw, the 768 bytes of the colour table during the loop
                       (6-bit components, 0..63).
  --only LIST          with --frames-dir: only these loop frames (comma-separated indices).
  --png DIR            one PNG per frame of the 70 fps timeline, DIR/frame-NNNNNN.png (the
                       timeline frame index), 320x200, colours as the display shows them;
                       in text mode 720x400, the text screen in the VGA font's 9x16 cells.
  --wav FILE           the sound of the whole run, 44100 Hz 16-bit PCM stereo.
  --video FILE         a video of the whole run, both modes scaled to one 4:3 frame, made by
                       the ffmpeg program, which must be on PATH. The name's extension picks
                       the format:
)" + VideoFormatLines() +
         R"(  --text FILE          the final 80x25 text screen in UTF-8, one line per row, trailing
                       blanks trimmed.
  --fps N              with --video: N frames a second (1 to 70; 60, 50 and 30 are the usual)
                       in place of the format's own, for players and sites that handle 70 badly:
                       the 70 fps timeline with frames dropped evenly (frame k of the video is
                       timeline frame k * 70 / N, rounded down), never blended; the sound and
                       the length as ever, to within one frame. A GIF takes at most 50.
  --hold SECONDS       the final screen, the credits, stays this long after the intro ends
                       (0 to 3600, up to three decimals), in every output and the timeline.
                       Default 2 s with --video, a clip that stops on the last letter looks cut;
                       0 without.
  --crt                with --video: the graphics mode as kelvaro --crt shows it, each of the
                       200 lines scanned twice, the second darker and lit a little by the line
                       below; text mode, the PNGs and the frames as ever.
  --help               this text.
  --version            the version.

Standard output gets what the intro writes to its own standard output, which is only a failure
report ("Runtime error ..."); the text screen, with the credits, goes only to --text. The exit
status is the intro's own. A summary line and, for long runs, progress go to standard error.
Every output is checked before the run and appears under its name only once complete; a
device or FIFO (/dev/stdout) is written straight through, a symbolic link's file in place.
Bad options, or an output that cannot be written, is read-only or is an input of the run (the
data file): status 2. Ctrl-C, SIGTERM, SIGHUP and SIGPIPE remove what is half-written and the
temporary folder, stop ffmpeg and end the run by the signal.

Example: kelvaro-record --escape-at 1399 --video kelvaro.mp4
)";
}

}  // namespace kelvaro::record
