#include "platform/adplug/module_check.h"

#include <adplug/hsc.h>
#include <adplug/opl.h>

#include <memory>
#include <vector>

#include "platform/adplug/module_file.h"

namespace kelvaro::platform {

namespace {

// A synthesiser that hears nothing, for a player that is only asked to load.
class SilentOpl : public Copl {
 public:
  void write(int, int) override {}
  void init() override {}
};

constexpr uint8_t EndOfOrders = 0xFF;  // back to position 0
constexpr uint8_t JumpBit = 0x80;
constexpr size_t HscInstruments = 128;
constexpr size_t HscRows = 64;
constexpr size_t HscChannels = 9;
constexpr uint8_t NewInstrumentBit = 0x80;  // in a cell's note byte: its effect byte is one
constexpr uint8_t PatternBreak = 0x01;      // effect: on to the next position
constexpr uint8_t PositionJumpHigh = 0xD0;  // effect: on to the position after its low nibble

std::string Sizes() {
  return "an HSC-Tracker module has " + std::to_string(HscHeadBytes) +
         " bytes of instruments and order list, then 1 to " + std::to_string(HscMaxPatterns) +
         " patterns of " + std::to_string(HscPatternBytes) + " bytes";
}

// Plays the rows of `pattern` as the player does, from row 0 to its last or to the first row
// that breaks off; every instrument a row sets must be in the player's table of 128. Gives the
// position played after it, or the problem.
std::string PlayPattern(std::span<const uint8_t> module, size_t pattern, size_t position,
                        size_t* next) {
  const uint8_t* cells = module.data() + HscHeadBytes + pattern * HscPatternBytes;
  for (size_t row = 0; row < HscRows; ++row) {
    bool breaks = false;
    size_t from = position;
    for (size_t channel = 0; channel < HscChannels; ++channel) {
      const uint8_t note = cells[(row * HscChannels + channel) * 2];
      const uint8_t effect = cells[(row * HscChannels + channel) * 2 + 1];
      if (note & NewInstrumentBit) {
        if (effect >= HscInstruments) {
          return "pattern " + std::to_string(pattern) + ", row " + std::to_string(row) +
                 ", channel " + std::to_string(channel) + " sets instrument " +
                 std::to_string(effect) + ", but the player has only " +
                 std::to_string(HscInstruments) + " (0 to " + std::to_string(HscInstruments - 1) +
                 ")";
        }
        continue;
      }
      if (effect == PatternBreak) breaks = true;
      if ((effect & 0xF0) == PositionJumpHigh) {
        breaks = true;
        from = effect & 0x0F;
      }
    }
    if (breaks) {
      *next = (from + 1) % HscMaxPatterns;
      return "";
    }
  }
  *next = (position + 1) % HscMaxPatterns;
  return "";
}

// Follows the song as the player does, from position 0 until it comes round again: every
// position it plays must name a pattern the module holds, every jump must land on one, and the
// patterns played must keep to the player's tables. The player loads a jump to a position past
// the module's patterns as the end mark, which goes back to position 0 without looking at it.
std::string CheckSong(std::span<const uint8_t> module, size_t patterns) {
  const std::span<const uint8_t> orders = module.subspan(HscOrderListOffset, HscOrderListBytes);
  std::vector<bool> seen(HscMaxPatterns, false);
  size_t position = 0;
  while (!seen[position]) {
    seen[position] = true;
    const uint8_t entry = orders[position];
    size_t played = position;
    if (entry & JumpBit) {
      size_t target = entry == EndOfOrders ? 0 : entry & ~JumpBit;
      if (target < HscMaxPatterns && target >= patterns && (orders[0] & JumpBit)) {
        return "order position " + std::to_string(position) + " jumps to position " +
               std::to_string(target) + ", past the module's " + std::to_string(patterns) +
               " patterns, which the player takes for the end, and position 0 holds no pattern";
      }
      if (target < HscMaxPatterns && target >= patterns) target = 0;
      if (target >= HscMaxPatterns || (orders[target] & JumpBit)) {
        return "order position " + std::to_string(position) + " jumps to position " +
               std::to_string(target) + ", which holds no pattern";
      }
      played = target;
      seen[played] = true;
    }
    const uint8_t pattern = orders[played];
    if (pattern >= patterns) {
      return "order position " + std::to_string(played) + " plays pattern " +
             std::to_string(pattern) + ", but the module holds only " + std::to_string(patterns) +
             (patterns == 1 ? " pattern" : " patterns");
    }
    if (std::string problem = PlayPattern(module, pattern, played, &position); !problem.empty()) {
      return problem;
    }
  }
  return "";
}

}  // namespace

std::string CheckHscModule(std::span<const uint8_t> module) {
  const size_t size = module.size();
  if (size < HscHeadBytes + HscPatternBytes) {
    return "too short for an HSC-Tracker module: " + std::to_string(size) + " bytes, where " +
           Sizes();
  }
  if (size > HscHeadBytes + HscMaxPatterns * HscPatternBytes) {
    return "too long for an HSC-Tracker module: " + std::to_string(size) + " bytes, where " +
           Sizes();
  }
  const size_t patterns = (size - HscHeadBytes) / HscPatternBytes;
  if ((size - HscHeadBytes) % HscPatternBytes != 0) {
    return "pattern " + std::to_string(patterns) + " is cut short: " + std::to_string(size) +
           " bytes, where " + Sizes();
  }
  if (std::string problem = CheckSong(module, patterns); !problem.empty()) {
    return problem;
  }
  SilentOpl opl;
  ChscPlayer player(&opl);
  constexpr const char* Name = "tune.hsc";  // AdPlug picks its loader by the extension
  if (!player.load(Name, ModuleFileProvider(Name, module.data(), module.size()))) {
    return "AdPlug's HSC player does not load it";
  }
  return "";
}

}  // namespace kelvaro::platform
