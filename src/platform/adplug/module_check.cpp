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

std::string Sizes() {
  return "an HSC-Tracker module has " + std::to_string(HscHeadBytes) +
         " bytes of instruments and order list, then 1 to " + std::to_string(HscMaxPatterns) +
         " patterns of " + std::to_string(HscPatternBytes) + " bytes";
}

// Follows the order list as the player does, from position 0 until it comes round again: every
// position it plays must name a pattern the module holds, and every jump must land on one.
std::string CheckOrders(std::span<const uint8_t> orders, size_t patterns) {
  std::vector<bool> seen(HscMaxPatterns, false);
  size_t position = 0;
  while (!seen[position]) {
    seen[position] = true;
    const uint8_t entry = orders[position];
    if (entry & JumpBit) {
      const size_t target = entry == EndOfOrders ? 0 : entry & ~JumpBit;
      if (target >= HscMaxPatterns || (orders[target] & JumpBit)) {
        return "order position " + std::to_string(position) + " jumps to position " +
               std::to_string(target) + ", which holds no pattern";
      }
      position = target;
      continue;
    }
    if (entry >= patterns) {
      return "order position " + std::to_string(position) + " plays pattern " +
             std::to_string(entry) + ", but the module holds only " + std::to_string(patterns) +
             (patterns == 1 ? " pattern" : " patterns");
    }
    position = (position + 1) % HscMaxPatterns;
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
  if (std::string problem =
          CheckOrders(module.subspan(HscOrderListOffset, HscOrderListBytes), patterns);
      !problem.empty()) {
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
