// hsc-compose: compiles a text score into an HSC-Tracker module (15411 bytes: 128 instruments,
// a 51-byte order list, 12 patterns) and writes it as a C++ array and, optionally, as a file.
//
// Usage: hsc-compose SCORE OUT.cpp [OUT.hsc]
//
// The score language, one statement per line, a word starting with '#' starts a comment:
//   instrument N NAME                 an instrument record; its lines follow, indented:
//     modulator|carrier KEY=VALUE...  mult level attack decay sustain release wave hold
//                                     vibrato tremolo ksr ksl (register fields, default 0)
//     feedback N / additive / finetune N
//   channel N LABEL                   names channel N (it starts with instrument N)
//   phrase NAME TOKENS...             a named run of rows; indented lines continue it
//   pattern N NAME                    a pattern; its channel lines follow, indented:
//     LABEL TOKENS...                 the channel's 64 rows (channels left out stay empty)
//     LABEL echo OTHER ROWS           the other channel's rows, ROWS later, wrapping around
//   order P P P ...                   the positions; the jump back to position 0 follows
// Tokens, one row each: a note (C4, F#2, Bb3), '.' (nothing new), '^' (release the note),
// '@N' (switch to instrument N), a ':HH' suffix on any of them (the effect byte in hex),
// a phrase name, '(TOKENS)N' (the group N times), '{TOKENS}N' (the group cycled for N rows),
// and '|' (a bar line, ignored).
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro {
namespace {

constexpr int Instruments = 128, InstrumentBytes = 12;
constexpr int OrderBytes = 51, Patterns = 12, Rows = 64, Channels = 9;
// 128 * 12 = 1536 bytes of instruments, then 51 of order list, so the patterns start at 1587; 12
// patterns of 64 * 9 * 2 = 1152 bytes end at 15411.
constexpr int OrderOffset = Instruments * InstrumentBytes;
constexpr int PatternOffset = OrderOffset + OrderBytes;
constexpr int PatternBytes = Rows * Channels * 2;
constexpr int ModuleBytes = PatternOffset + Patterns * PatternBytes;
static_assert(ModuleBytes == 15411);

// One row of one channel. Note 0 means nothing new, 1 to 96 a pitch, 0x7F a release; 0x80 switches
// the instrument, and then the effect byte holds its number.
struct Cell {
  uint8_t note = 0, effect = 0;
};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A failure found after its line has been read: it carries the line it belongs to.
struct LineFailure : Failure {
  LineFailure(int where, const std::string& what) : Failure(what), line(where) {}
  int line;
};

struct Operator {
  int mult = 0, level = 0, attack = 0, decay = 0, sustain = 0, release = 0, wave = 0, hold = 0,
      vibrato = 0, tremolo = 0, ksr = 0, ksl = 0;
};

// An instrument the score leaves out keeps its zeros and is written as 12 zero bytes; `defined`
// serves to refuse a second record.
struct Instrument {
  Operator modulator, carrier;
  int feedback = 0, additive = 0, finetune = 0;
  bool defined = false;
};

// The player swaps the meaning of the key-scale bits as it loads; this is its own inverse.
uint8_t StoredLevel(int value) {
  // Bit 6 is xored into bit 7 and itself stays, so a second pass undoes the first. Key scale 1
  // with level 10 is 0x4A and becomes 0xCA; key scale 2 keeps its 0x80, and 3 goes from 0xC0 to
  // 0x40.
  return static_cast<uint8_t>(value ^ ((value & 0x40) << 1));
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

int ParseInt(const std::string& text, int low, int high, const std::string& what) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The whole text has to be the number: for '12x' stoi uses 2 of 3 characters, which refuses it.
  if (used != text.size() || value < low || value > high) {
    throw Failure(what + " must be a number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not '" + text + "'");
  }
  return value;
}

class Score {
 public:
  // Reads the score in one pass, so names must be defined above their use. A channel line is not
  // expanded at once but kept in pending_, since '|' lines may still extend it; blank and comment
  // lines in between do not end it.
  void Parse(std::istream& in) {
    std::string line;
    for (lineNumber_ = 1; std::getline(in, line); ++lineNumber_) {
      // A comment starts with a '#' that begins a word; the one in F#2 is part of the note.
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
          line.erase(i);
          break;
        }
      }
      const auto words = Split(line);
      if (words.empty()) continue;
      const bool indented = std::isspace(static_cast<unsigned char>(line[0])) != 0;
      try {
        const bool continuation = indented && words[0] == "|" && block_ == Block::Pattern;
        if (continuation) {
          if (pendingLine_ < 0) throw Failure("a '|' line without a channel line before it");
          pending_.insert(pending_.end(), words.begin(), words.end());
          continue;
        }
        // The kept channel line is expanded before this line is handled, because a new pattern
        // statement would change current_ and send its rows to the wrong pattern.
        FinishChannel();
        if (indented) {
          Continue(words);
        } else {
          Statement(words);
        }
      } catch (const LineFailure& failure) {
        // LineFailure is caught first, as the Failure handler would take it too and report the
        // line being read instead.
        throw Failure("line " + std::to_string(failure.line) + ": " + failure.what());
      } catch (const Failure& failure) {
        throw Failure("line " + std::to_string(lineNumber_) + ": " + failure.what());
      }
    }
    try {
      FinishChannel();
    } catch (const LineFailure& failure) {
      throw Failure("line " + std::to_string(failure.line) + ": " + failure.what());
    }
    if (order_.empty()) throw Failure("the score has no order line");
  }

  // Lays out the module in file order: instruments, order list, patterns. Each operator value was
  // range-checked when read, so the shifted fields cannot spill into one another.
  std::vector<uint8_t> Module() const {
    std::vector<uint8_t> bytes(ModuleBytes, 0);
    for (int i = 0; i < Instruments; ++i) {
      const Instrument& ins = instruments_[i];
      uint8_t* r = &bytes[i * InstrumentBytes];
      const Operator& c = ins.carrier;
      const Operator& m = ins.modulator;
      auto character = [](const Operator& op) {
        // Four flags sit above the 4 bits of mult: tremolo 1, hold 1 and mult 2 give 0x80 + 0x20 +
        // 2 = 0xA2.
        return static_cast<uint8_t>(op.tremolo << 7 | op.vibrato << 6 | op.hold << 5 | op.ksr << 4 |
                                    op.mult);
      };
      r[0] = character(c);
      r[1] = character(m);
      r[2] = StoredLevel(c.ksl << 6 | c.level);
      r[3] = StoredLevel(m.ksl << 6 | m.level);
      r[4] = static_cast<uint8_t>(c.attack << 4 | c.decay);
      r[5] = static_cast<uint8_t>(m.attack << 4 | m.decay);
      r[6] = static_cast<uint8_t>(c.sustain << 4 | c.release);
      r[7] = static_cast<uint8_t>(m.sustain << 4 | m.release);
      r[8] = static_cast<uint8_t>(ins.feedback << 1 | ins.additive);
      r[9] = static_cast<uint8_t>(c.wave);
      r[10] = static_cast<uint8_t>(m.wave);
      r[11] = static_cast<uint8_t>(ins.finetune << 4);
    }
    for (int i = 0; i < OrderBytes; ++i) {
      // order_ holds at most 49 entries, so at least two 0xFF bytes follow the last position.
      bytes[OrderOffset + i] = i < static_cast<int>(order_.size()) ? order_[i] : 0xFF;
    }
    for (int p = 0; p < Patterns; ++p) {
      for (int row = 0; row < Rows; ++row) {
        for (int ch = 0; ch < Channels; ++ch) {
          const Cell& cell = patterns_[p][ch][row];
          // Cells go row by row, nine channels to a row, two bytes each: pattern 1, row 2, channel
          // 3 is at 1587 + 1152 + (18 + 3) * 2 = 2781.
          const size_t at = PatternOffset + p * PatternBytes + (row * Channels + ch) * 2;
          bytes[at] = cell.note;
          bytes[at + 1] = cell.effect;
        }
      }
    }
    return bytes;
  }

 private:
  enum class Block { None, Instrument, Phrase, Pattern };

  void Statement(const std::vector<std::string>& w) {
    // Any statement ends the open block. Clearing phraseName_ also marks the last phrase as
    // finished, which lets later lines use it by name.
    block_ = Block::None;
    phraseName_.clear();
    if (w[0] == "instrument") {
      if (w.size() != 3) throw Failure("instrument wants a number and a name");
      // current_ is an instrument number here and a pattern number below; block_ tells which.
      current_ = ParseInt(w[1], 0, Instruments - 1, "an instrument number");
      if (instruments_[current_].defined) throw Failure("instrument " + w[1] + " again");
      instruments_[current_].defined = true;
      block_ = Block::Instrument;
    } else if (w[0] == "channel") {
      if (w.size() != 3) throw Failure("channel wants a number and a label");
      const int ch = ParseInt(w[1], 0, Channels - 1, "a channel number");
      if (channels_.count(w[2])) throw Failure("channel label '" + w[2] + "' again");
      channels_[w[2]] = ch;
    } else if (w[0] == "phrase") {
      if (w.size() < 2) throw Failure("phrase wants a name");
      if (phrases_.count(w[1]) || channels_.count(w[1])) throw Failure("name '" + w[1] + "' again");
      phraseName_ = w[1];
      auto& rows = phrases_[w[1]];
      Expand(std::vector<std::string>(w.begin() + 2, w.end()), rows);
      block_ = Block::Phrase;
    } else if (w[0] == "pattern") {
      if (w.size() != 3) throw Failure("pattern wants a number and a name");
      current_ = ParseInt(w[1], 0, Patterns - 1, "a pattern number");
      if (patternDefined_[current_]) throw Failure("pattern " + w[1] + " again");
      patternDefined_[current_] = true;
      block_ = Block::Pattern;
    } else if (w[0] == "order") {
      if (!order_.empty()) throw Failure("a second order line");
      // The player wraps at position 50, so the jump back must sit at 49 or before.
      if (w.size() < 2 || w.size() > OrderBytes - 1) throw Failure("order wants 1 to 49 patterns");
      // Word 0 is 'order' itself, so the limit of 50 words above allows 49 patterns. Each pattern
      // must have been started before this line.
      for (size_t i = 1; i < w.size(); ++i) {
        const int p = ParseInt(w[i], 0, Patterns - 1, "a pattern number");
        if (!patternDefined_[p]) throw Failure("pattern " + w[i] + " is not written");
        order_.push_back(static_cast<uint8_t>(p));
      }
    } else {
      throw Failure("unknown statement '" + w[0] + "'");
    }
  }

  void Continue(const std::vector<std::string>& w) {
    switch (block_) {
      case Block::Instrument:
        InstrumentLine(w, instruments_[current_]);
        break;
      case Block::Phrase:
        Expand(w, phrases_[phraseName_]);
        break;
      case Block::Pattern:
        ChannelLine(w);
        break;
      case Block::None:
        throw Failure("an indented line outside an instrument, phrase or pattern");
    }
  }

  void InstrumentLine(const std::vector<std::string>& w, Instrument& ins) {
    if (w[0] == "modulator" || w[0] == "carrier") {
      Operator& op = w[0] == "modulator" ? ins.modulator : ins.carrier;
      // Maps each field name to where its value goes and the largest value it takes. It points
      // into op, so it is built afresh for each line.
      const std::map<std::string, std::pair<int*, int>> fields = {
          {"mult", {&op.mult, 15}},       {"level", {&op.level, 63}},
          {"attack", {&op.attack, 15}},   {"decay", {&op.decay, 15}},
          {"sustain", {&op.sustain, 15}}, {"release", {&op.release, 15}},
          {"wave", {&op.wave, 3}},        {"hold", {&op.hold, 1}},
          {"vibrato", {&op.vibrato, 1}},  {"tremolo", {&op.tremolo, 1}},
          {"ksr", {&op.ksr, 1}},          {"ksl", {&op.ksl, 3}}};
      for (size_t i = 1; i < w.size(); ++i) {
        const auto eq = w[i].find('=');
        const auto field = fields.find(w[i].substr(0, eq));
        if (eq == std::string::npos || field == fields.end()) {
          throw Failure("unknown operator field '" + w[i] + "'");
        }
        *field->second.first = ParseInt(w[i].substr(eq + 1), 0, field->second.second, field->first);
      }
    } else if (w[0] == "feedback" && w.size() == 2) {
      ins.feedback = ParseInt(w[1], 0, 7, "feedback");
    } else if (w[0] == "finetune" && w.size() == 2) {
      ins.finetune = ParseInt(w[1], 0, 15, "finetune");
    } else if (w[0] == "additive" && w.size() == 1) {
      ins.additive = 1;
    } else {
      throw Failure("unknown instrument line '" + w[0] + "'");
    }
  }

  // A channel line may go on over indented lines that start with a bar line.
  void ChannelLine(const std::vector<std::string>& w) {
    pending_ = w;
    pendingLine_ = lineNumber_;
  }

  void FinishChannel() {
    if (pendingLine_ < 0) return;
    const std::vector<std::string> w = std::move(pending_);
    const int line = pendingLine_;
    pending_.clear();
    pendingLine_ = -1;
    try {
      ExpandChannel(w);
    } catch (const Failure& failure) {
      throw LineFailure(line, failure.what());
    }
  }

  void ExpandChannel(const std::vector<std::string>& w) {
    const auto label = channels_.find(w[0]);
    if (label == channels_.end()) throw Failure("unknown channel '" + w[0] + "'");
    auto& rows = patterns_[current_][label->second];
    if (channelWritten_[current_][label->second]) throw Failure("channel " + w[0] + " again");
    channelWritten_[current_][label->second] = true;
    if (w.size() == 4 && w[1] == "echo") {
      const auto source = channels_.find(w[2]);
      if (source == channels_.end()) throw Failure("unknown channel '" + w[2] + "'");
      if (!channelWritten_[current_][source->second]) throw Failure(w[2] + " is not written yet");
      const int delay = ParseInt(w[3], 1, Rows - 1, "an echo delay");
      const auto& from = patterns_[current_][source->second];
      for (int row = 0; row < Rows; ++row) {
        // Adding Rows keeps the index from going negative: with a delay of 6, row 2 takes row (2 +
        // 64 - 6) % 64 = 60, the wrap-around.
        const Cell& cell = from[(row + Rows - delay) % Rows];
        // Bit 7 is set just in instrument switches, as notes end at 96 and a release is 0x7F. They
        // become empty cells, so the echoing channel keeps its own instrument.
        rows[row] = (cell.note & 0x80) != 0 ? Cell{} : cell;
      }
      return;
    }
    std::vector<Cell> cells;
    Expand(std::vector<std::string>(w.begin() + 1, w.end()), cells);
    // Counted after expansion, so groups and phrases have to add up to exactly 64 rows; nothing is
    // padded or cut.
    if (cells.size() != Rows) {
      throw Failure("channel " + w[0] + " has " + std::to_string(cells.size()) + " rows, not 64");
    }
    std::copy(cells.begin(), cells.end(), rows.begin());
  }

  // Expands tokens (with groups and phrase names) into rows.
  void Expand(const std::vector<std::string>& words, std::vector<Cell>& out) {
    // The words are joined again so that a group may span several of them. Each call starts
    // afresh, so a group in a phrase has to close on the line it opens on, while the '|' lines of
    // a channel are joined first and may share one.
    std::string text;
    for (const auto& word : words) text += word + " ";
    size_t at = 0;
    ExpandGroup(text, at, '\0', out);
  }

  // Reads tokens from `at` until `close`, or to the end of the text when close is '\0', and
  // recurses for each bracket. `at` is shared with the caller, which goes on where the inner group
  // ended. '(C4 {. ^}3)2' expands the inner group to '. ^ .' and then the whole twice, giving 8
  // rows.
  void ExpandGroup(const std::string& text, size_t& at, char close, std::vector<Cell>& out) {
    while (true) {
      while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
      if (at == text.size()) {
        if (close != '\0') throw Failure(std::string("a group lacks its '") + close + "'");
        return;
      }
      const char c = text[at];
      if (c == close) {
        ++at;
        return;
      }
      if (c == ')' || c == '}') throw Failure(std::string("an unmatched '") + c + "'");
      if (c == '(' || c == '{') {
        ++at;
        std::vector<Cell> group;
        ExpandGroup(text, at, c == '(' ? ')' : '}', group);
        size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // '(C4) 4' is refused: after a space the 4 would be a token of its own.
        if (end == at) throw Failure("a group wants its count right after the bracket");
        const int count = ParseInt(text.substr(at, end - at), 1, 64 * 50, "a group count");
        at = end;
        // An empty group would also make the % below divide by zero.
        if (group.empty()) throw Failure("an empty group");
        if (c == '(') {
          for (int i = 0; i < count; ++i) out.insert(out.end(), group.begin(), group.end());
        } else {
          // A group of 3 rows cycled for 8 gives it twice and then its first 2 rows.
          for (int i = 0; i < count; ++i) out.push_back(group[i % group.size()]);
        }
        continue;
      }
      size_t end = at;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
             text[end] != '(' && text[end] != ')' && text[end] != '{' && text[end] != '}') {
        ++end;
      }
      const std::string token = text.substr(at, end - at);
      at = end;
      if (token == "|") continue;
      const auto phrase = phrases_.find(token);
      // Phrases are looked up before notes, so a phrase named like a note hides it. The phrase now
      // being written is left out, as `out` may be its own rows and a vector cannot insert a range
      // of itself; there the name is read as a plain token.
      if (phrase != phrases_.end() && token != phraseName_) {
        out.insert(out.end(), phrase->second.begin(), phrase->second.end());
        continue;
      }
      out.push_back(ParseCell(token));
    }
  }

  // Turns one token into one cell: the ':HH' suffix is cut off first, then the rest is tried as
  // '.', '^', an instrument switch and last a note.
  static Cell ParseCell(const std::string& token) {
    Cell cell;
    std::string body = token;
    const auto colon = token.find(':');
    if (colon != std::string::npos) {
      const std::string hex = token.substr(colon + 1);
      size_t used = 0;
      unsigned long value = 0;
      try {
        value = std::stoul(hex, &used, 16);
      } catch (const std::exception&) {
        used = 0;
      }
      // The size test refuses 'F' and '00F', the used test '4G', where stoul stops after one
      // digit.
      if (hex.size() != 2 || used != 2)
        throw Failure("'" + token + "': the effect wants 2 hex digits");
      cell.effect = static_cast<uint8_t>(value);
      body = token.substr(0, colon);
    }
    if (body == ".") return cell;
    if (body == "^") {
      cell.note = 0x7F;
      return cell;
    }
    if (body.size() > 1 && body[0] == '@') {
      // The effect byte carries the instrument number, so there is no room for a second value.
      if (colon != std::string::npos)
        throw Failure("'" + token + "': an instrument takes no effect");
      cell.note = 0x80;
      cell.effect =
          static_cast<uint8_t>(ParseInt(body.substr(1), 0, Instruments - 1, "an instrument"));
      return cell;
    }
    static const std::map<char, int> semitones = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                  {'G', 7}, {'A', 9}, {'B', 11}};
    const auto letter = body.empty() ? semitones.end() : semitones.find(body[0]);
    if (letter == semitones.end()) throw Failure("'" + token + "' is neither a note nor a phrase");
    int semitone = letter->second;
    size_t i = 1;
    if (i < body.size() && (body[i] == '#' || body[i] == 'b'))
      semitone += body[i++] == '#' ? 1 : -1;
    if (i + 1 != body.size() || !std::isdigit(static_cast<unsigned char>(body[i]))) {
      throw Failure("'" + token + "' is neither a note nor a phrase");
    }
    // The player's note 1 is C#0 (its frequency table starts at C#), so note = MIDI number - 12.
    const int midi = 12 * (body[i] - '0' + 1) + semitone;
    // C4 is 12 * 5 + 0 = 60 and becomes note 48. An accidental may cross the octave: Cb4 is 59,
    // the same as B3.
    const int note = midi - 12;
    // This allows C#0 (1) to C8 (96); C0 would be 0, which means an empty cell.
    if (note < 1 || note > 96) throw Failure("'" + token + "' is out of the player's range");
    cell.note = static_cast<uint8_t>(note);
    return cell;
  }

  int lineNumber_ = 0;
  Block block_ = Block::None;
  int current_ = 0;
  std::string phraseName_;
  std::array<Instrument, Instruments> instruments_{};
  std::map<std::string, int> channels_;
  std::map<std::string, std::vector<Cell>> phrases_;
  // Zero cells by default, which is what channels the score leaves out are written as.
  std::array<std::array<std::array<Cell, Rows>, Channels>, Patterns> patterns_{};
  std::array<std::array<bool, Channels>, Patterns> channelWritten_{};
  std::array<bool, Patterns> patternDefined_{};
  std::vector<uint8_t> order_;
  std::vector<std::string> pending_;
  // The line the pending words began on, for error messages; -1 when none are kept.
  int pendingLine_ = -1;
};

// Written beside the target and renamed into place, so a failed run leaves no half-written
// source for the next build to compile.
void WriteFile(const std::string& path, const std::string& bytes) {
  // In the target's own folder, so the rename does not cross file systems.
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out << bytes;
    // The flush brings out write errors that buffering would hide; the block then closes the file
    // before it is renamed.
    if (!out.flush()) {
      std::remove(partial.c_str());
      throw Failure("cannot write " + path);
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    throw Failure("cannot write " + path);
  }
}

}  // namespace
}  // namespace kelvaro

using namespace kelvaro;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: hsc-compose SCORE OUT.cpp [OUT.hsc]\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw Failure("cannot read the score");
    Score score;
    try {
      score.Parse(in);
    } catch (const Failure& failure) {
      throw Failure(std::string(argv[1]) + ": " + failure.what());
    }
    // Both outputs are written after the whole score has compiled, so an error in it leaves the
    // earlier files as they were.
    const auto module = score.Module();
    std::ostringstream cpp;
    cpp << "// Generated by hsc-compose from the score; edit the score, not this file.\n"
        << "#include \"music/music.h\"\n\nnamespace kelvaro {\n\n"
        << "const uint8_t MusicModule[MusicModuleBytes] = {";
    for (size_t i = 0; i < module.size(); ++i) {
      // Without the cast a uint8_t would be printed as a character.
      cpp << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(module[i]) << ",";
    }
    cpp << "\n};\n\n}  // namespace kelvaro\n";
    WriteFile(argv[2], cpp.str());
    if (argc == 4) WriteFile(argv[3], std::string(module.begin(), module.end()));
  } catch (const Failure& failure) {
    std::fprintf(stderr, "hsc-compose: %s\n", failure.what());
    return 1;
  }
  return 0;
}
