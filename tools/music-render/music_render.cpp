// music-render: the tune as the intro plays it (player, fade, emulated OPL2), into a WAV file.
//
// Usage: music-render [--only CHANNELS] OUT.wav [SECONDS [FADE_AT_SECONDS [STOP_AT_SECONDS]]]
// --only 0,4 keeps the keys of channels 0 and 4 and mutes the others, to hear one part alone.
// The tune is the one of kelvaro.exe in the current directory when it holds one, as the intro
// plays it, else the built-in tune.
#include <adplug/nemuopl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "music/music.h"
#include "music/tune_trailer.h"
#include "platform/adplug/module_check.h"
#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"

namespace kelvaro {
namespace {

void Put(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The emulator with the key-on bit of the muted channels taken out.
class MutingOpl : public Copl {
 public:
  MutingOpl(uint32_t rate, std::set<int> kept) : opl_(static_cast<int>(rate)), kept_(kept) {}
  void write(int reg, int val) override {
    if (reg >= 0xB0 && reg <= 0xB8 && kept_.count(reg - 0xB0) == 0) val &= ~0x20;
    opl_.write(reg, val);
  }
  void init() override { opl_.init(); }
  void update(short* buf, int samples) override { opl_.update(buf, samples); }

 private:
  CNemuopl opl_;
  std::set<int> kept_;
};

// The data file's own tune, or the built-in one.
std::vector<uint8_t> ChooseTune() {
  std::ifstream in("kelvaro.exe", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.size() > TrailersOffset) {
    if (const auto tune = FindTrailerTune(std::span(bytes).subspan(TrailersOffset))) {
      // As the intro does: a module the player cannot play leaves the built-in tune.
      if (const std::string problem = platform::CheckHscModule(*tune); !problem.empty()) {
        std::fprintf(stderr, "music-render: the tune of kelvaro.exe is not played: %s\n",
                     problem.c_str());
      } else {
        std::fprintf(stderr, "music-render: the tune of kelvaro.exe (%zu bytes)\n", tune->size());
        return {tune->begin(), tune->end()};
      }
    }
  }
  return {MusicModule, MusicModule + MusicModuleBytes};
}

}  // namespace
}  // namespace kelvaro

using namespace kelvaro;

int main(int argc, char** argv) {
  std::set<int> only;
  if (argc > 2 && std::string(argv[1]) == "--only") {
    std::istringstream list(argv[2]);
    for (std::string item; std::getline(list, item, ',');) only.insert(std::atoi(item.c_str()));
    argc -= 2;
    argv += 2;
  }
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr,
                 "usage: music-render [--only CHANNELS] OUT.wav [SECONDS [FADE_AT [STOP_AT]]]\n");
    return 2;
  }
  constexpr uint32_t Rate = 49716;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 120.0;
  const double fadeAt = argc > 3 ? std::atof(argv[3]) : -1.0;
  const double stopAt = argc > 4 ? std::atof(argv[4]) : -1.0;
  const auto frames = static_cast<size_t>(seconds * Rate);
  const auto fadeFrame = fadeAt < 0 ? SIZE_MAX : static_cast<size_t>(fadeAt * Rate);
  const auto stopFrame = stopAt < 0 ? SIZE_MAX : static_cast<size_t>(stopAt * Rate);

  MutingOpl muting(Rate, only);
  std::unique_ptr<platform::MusicEngine> owned =
      only.empty() ? std::make_unique<platform::MusicEngine>(Rate)
                   : std::make_unique<platform::MusicEngine>(muting, Rate);
  platform::MusicEngine& engine = *owned;
  platform::TickedRenderer renderer(engine);
  const std::vector<uint8_t> tune = ChooseTune();
  engine.Start(tune.data(), tune.size(), false, false);
  std::vector<int16_t> samples(frames * 2);
  constexpr size_t Block = 1024;  // as the audio device asks for it
  for (size_t at = 0; at < frames; at += Block) {
    if (at <= fadeFrame && fadeFrame < at + Block) engine.FadeOut();
    if (at <= stopFrame && stopFrame < at + Block) engine.Stop();
    renderer.Render(&samples[at * 2], std::min(Block, frames - at));
  }

  std::ofstream out(argv[1], std::ios::binary);
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  Put(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 2, 2);
  Put(out, Rate, 4);
  Put(out, Rate * 4, 4);
  Put(out, 4, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, dataBytes, 4);
  for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
  if (!out.flush()) {
    std::fprintf(stderr, "music-render: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
