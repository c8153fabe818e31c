// The pacing schedule on a clock of the test's own: messages due at
// start + k / rate, late ones at once, and catch-up bounded.

#include "cli/RatePacer.h"
#include "tests/cli/FakePacerClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

TEST(RatePacer, SendsEachMessageAtItsTimeOnTheAbsoluteSchedule)
{
    FakePacerClock clock;
    RatePacer pacer(1000, clock, {});
    // One at a time: message k leaves at k ms exactly.
    for (int k = 0; k < 50; ++k) {
        ASSERT_EQ(pacer.Acquire(1), 1u);
        EXPECT_EQ(clock.Elapsed(), std::chrono::milliseconds(k));
    }
    // A sender that took 3.5 ms for something else finds the messages of
    // 50, 51 and 52 ms due at once.
    clock.Advance(3500us);
    EXPECT_EQ(pacer.Acquire(100), 3u);
    // Then the schedule goes on where it was, not from the late moment.
    EXPECT_EQ(pacer.Acquire(100), 1u);
    EXPECT_EQ(clock.Elapsed(), 53ms);
}

TEST(RatePacer, CatchUpNeverBunchesMoreThanAFewMilliseconds)
{
    FakePacerClock clock;
    RatePacer pacer(10000, clock, {}); // 10 messages a millisecond
    EXPECT_EQ(pacer.Acquire(1), 1u);
    clock.Advance(2s); // a stall: 20,000 messages behind
    const size_t burst = pacer.Acquire(1'000'000);
    EXPECT_LE(burst, 10u * RatePacer::kCatchUpLimit.count() + 1);
    EXPECT_GE(burst, 10u * RatePacer::kCatchUpLimit.count() - 1);
    // After the burst the rate is the given one again.
    const auto before = clock.Elapsed();
    size_t sent = 0;
    while (sent < 1000)
        sent += pacer.Acquire(1000 - sent);
    EXPECT_NEAR(std::chrono::duration<double>(clock.Elapsed() - before).count(), 0.1, 0.001);
}

TEST(RatePacer, ALongWaitIsCutIntoSlicesAndEndsOnAStop)
{
    FakePacerClock clock;
    int asked = 0;
    RatePacer pacer(0.5, clock, [&] { return ++asked > 3; }); // one message every 2 s
    EXPECT_EQ(pacer.Acquire(1), 1u);
    EXPECT_EQ(pacer.Acquire(1), 0u);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(clock.Elapsed(), 3 * RatePacer::kLongestSleep);
}
