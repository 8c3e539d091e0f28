#include "platform/host/frame_pacer.h"

#include <gtest/gtest.h>

namespace kelvaro {

namespace {

using platform::FramePacer;

TEST(FramePacer, PacerLetsOneFramePerRefreshThroughWithoutCatchingUp) {
  constexpr int64_t ms = 1'000'000;
  // 25.175 MHz / (800 x 449): 70.086 Hz, a slot every 14.268 ms.
  EXPECT_EQ(FramePacer::SlotOffsetNs(1), 14'268'123);
  EXPECT_EQ(FramePacer::SlotOffsetNs(25175), 359'200'000'000) << "exact, no drift";

  FramePacer pacer;
  EXPECT_EQ(pacer.NextSlot(100 * ms), 100 * ms) << "the first frame goes at once";
  EXPECT_EQ(pacer.NextSlot(101 * ms), 100 * ms + FramePacer::SlotOffsetNs(1))
      << "a fast frame waits for its slot";
  EXPECT_EQ(pacer.NextSlot(115 * ms), 100 * ms + FramePacer::SlotOffsetNs(2));
  EXPECT_EQ(pacer.NextSlot(500 * ms), 500 * ms) << "after a long wait: at once, no burst";
  EXPECT_EQ(pacer.NextSlot(500 * ms), 500 * ms + FramePacer::SlotOffsetNs(1))
      << "and the next one a slot later";
}

}  // namespace

}  // namespace kelvaro
