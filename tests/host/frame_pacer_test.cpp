/*
 * Checks the pacing of frames to a 70.086 Hz display with times passed in as plain nanoseconds, so
 * no clock or sleep is involved. SlotOffsetNs turns a slot number into an offset from the first
 * frame, and FirstSlotFrom is its inverse, rounding up. A FramePacer remembers the slots it has
 * given out, so the NextSlot calls in the first test build on each other and must stay in this
 * order.
 */
#include "platform/host/frame_pacer.h"

#include <gtest/gtest.h>

namespace kelvaro {

namespace {

using platform::FramePacer;

TEST(FramePacer, PacerLetsOneFramePerRefreshThroughWithoutCatchingUp) {
  constexpr int64_t ms = 1'000'000;
  // 25.175 MHz / (800 x 449): 70.086 Hz, a slot every 14.268 ms.
  EXPECT_EQ(FramePacer::SlotOffsetNs(1), 14'268'123);
  // 25175 slots last exactly 359.2 s. Adding up the rounded 14,268,123 ns instead would give
  // 359,199,996,525 ns, 3,475 ns short.
  EXPECT_EQ(FramePacer::SlotOffsetNs(25175), 359'200'000'000) << "exact, no drift";

  FramePacer pacer;
  EXPECT_EQ(pacer.NextSlot(100 * ms), 100 * ms) << "the first frame goes at once";
  EXPECT_EQ(pacer.NextSlot(101 * ms), 100 * ms + FramePacer::SlotOffsetNs(1))
      << "a fast frame waits for its slot";
  // Slot 1 began at 114.268 ms and is already taken, so a frame at 115 ms waits for slot 2 at
  // 128.536 ms.
  EXPECT_EQ(pacer.NextSlot(115 * ms), 100 * ms + FramePacer::SlotOffsetNs(2));
  EXPECT_EQ(pacer.NextSlot(500 * ms), 500 * ms) << "after a long wait: at once, no burst";
  // The late frame becomes the new origin: the next slot is 514.268 ms, not one on the grid that
  // began at 100 ms.
  EXPECT_EQ(pacer.NextSlot(500 * ms), 500 * ms + FramePacer::SlotOffsetNs(1))
      << "and the next one a slot later";
}

TEST(FramePacer, FirstSlotFromIsTheSlotWhereAMomentIsSeen) {
  constexpr int64_t s = 1'000'000'000;
  const struct {
    int64_t offsetNs;
    int64_t slot;
    const char* why;
  } cases[] = {
      {0, 0, "at the first frame: the first frame"},
      {1, 1, "just after it: the next one"},
      {14'268'123, 1, "exactly the first slot's start"},
      {14'268'124, 2, "a nanosecond past it"},
      {10 * s, 701, "ten seconds: 700.86 slots, so the 701st"},
      {359'200'000'000, 25175, "a whole number of slots, exactly"},
      {86'400 * s, 6'055'457, "a day, without overflow"},
  };
  // The two bounds pin the result as the smallest slot that starts at or after the offset. Slot 0
  // has no slot before it, so only the lower bound applies there.
  for (const auto& c : cases) {
    EXPECT_EQ(FramePacer::FirstSlotFrom(c.offsetNs), c.slot) << c.why;
    EXPECT_GE(FramePacer::SlotOffsetNs(c.slot), c.offsetNs) << c.why;
    if (c.slot > 0) {
      EXPECT_LT(FramePacer::SlotOffsetNs(c.slot - 1), c.offsetNs) << c.why;
    }
  }
}

}  // namespace

}  // namespace kelvaro
