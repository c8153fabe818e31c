// --interval on a clock of the test's own: one message per interval after
// the previous one, lost time not made up, a stop seen during a long wait.

#include "cli/IntervalPacer.h"
#include "tests/cli/FakePacerClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(IntervalPacer, OneMessageAnIntervalAfterThePreviousAndNoBurstAfterADelay)
{
    FakePacerClock clock;
    IntervalPacer pacer(250ms, clock, {});
    EXPECT_EQ(pacer.Acquire(100), 1u);
    EXPECT_EQ(clock.Elapsed(), 0ms);
    EXPECT_EQ(pacer.Acquire(100), 1u);
    EXPECT_EQ(clock.Elapsed(), 250ms);
    // A send that took a second: the next goes at once, the one after it a
    // whole interval later, not sooner.
    clock.Advance(1s);
    EXPECT_EQ(pacer.Acquire(1), 1u);
    EXPECT_EQ(clock.Elapsed(), 1250ms);
    EXPECT_EQ(pacer.Acquire(1), 1u);
    EXPECT_EQ(clock.Elapsed(), 1500ms);
}

TEST(IntervalPacer, AStopDuringTheWaitEndsItWithinASlice)
{
    FakePacerClock clock;
    int slices = 0;
    IntervalPacer pacer(10s, clock, [&] { return ++slices == 3; });
    EXPECT_EQ(pacer.Acquire(1), 1u);
    EXPECT_EQ(pacer.Acquire(1), 0u);
    EXPECT_EQ(slices, 3);
    EXPECT_EQ(clock.Elapsed(), 3 * IntervalPacer::kLongestSleep);
}
