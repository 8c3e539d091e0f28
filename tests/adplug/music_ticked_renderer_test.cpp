// The audio callback's tick schedule: ticks at their exact sample positions, whatever the
// buffer sizes, with no drift over a long run.
#include <gtest/gtest.h>

#include <vector>

#include "adplug/music_recording_opl.h"
#include "platform/adplug/music_engine.h"
#include "platform/adplug/ticked_renderer.h"

namespace kelvaro {

namespace {

TEST(MusicTickedRenderer, TicksFallOnTheirFramesForAnyBufferSize) {
  struct Case {
    uint32_t rate;
    std::vector<size_t> buffers;  // the callback's sizes, used in turn
  };
  const Case cases[] = {
      {49716, {1024}},
      {49716, {1, 7, 2730, 2731, 4096}},
      {44100, {512, 333}},
      {48000, {2048}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + ", first buffer " +
                 std::to_string(c.buffers.front()));
    testing_support::RecordingOpl opl;
    platform::MusicEngine engine(opl, c.rate);
    std::vector<uint64_t> tickFrames;
    engine.SetPreviousTickHandler([&] { tickFrames.push_back(opl.frames); });
    platform::TickedRenderer renderer(engine);
    const uint64_t total = uint64_t{c.rate} * 600;  // ten minutes
    std::vector<int16_t> buffer(2 * 4096);
    size_t turn = 0;
    for (uint64_t done = 0; done < total;) {
      const size_t frames = std::min<uint64_t>(c.buffers[turn++ % c.buffers.size()], total - done);
      renderer.Render(buffer.data(), frames);
      done += frames;
    }
    // Tick n is due at n * 65536 / 1193182 s and runs before the first frame at or after it.
    ASSERT_EQ(tickFrames.size(), renderer.Ticks());
    ASSERT_GT(tickFrames.size(), 10900u);  // 600 s at 18.2065 Hz: 10923 ticks
    for (size_t i = 0; i < tickFrames.size(); ++i) {
      const uint64_t n = i + 1;
      const uint64_t due = (n * c.rate * 65536 + 1193182 - 1) / 1193182;
      ASSERT_EQ(tickFrames[i], due) << "tick " << n;
    }
    EXPECT_EQ(tickFrames.size(), (total - 1) * 1193182 / (uint64_t{c.rate} * 65536));
  }
}

}  // namespace

}  // namespace kelvaro
