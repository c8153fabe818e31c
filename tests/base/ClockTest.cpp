// The clock seam: fixing it at a local date-time or at an instant, nesting,
// and the precise local time with its UTC offset.

#include "base/Clock.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

class ClockTest : public ::testing::Test {
private:
    // One hour east of UTC (POSIX zone offsets count westwards).
    ScopedTimeZone zone_{"XXX-01:00"};
};

TDateTime At(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, millisecond);
}

TEST_F(ClockTest, FixingNestsAndRestoresEachKind)
{
    const TDateTime local = At(2026, 12, 6, 10, 58, 48, 730);
    {
        Clock::ScopedFixedNow outer(local);
        {
            // 2026-12-13T09:58:48.123456Z
            Clock::ScopedFixedNow inner(Clock::UnixMicroseconds{1'797'155'928'123'456});
            EXPECT_EQ(Clock::Now(), At(2026, 12, 13, 10, 58, 48, 123));
            EXPECT_EQ(Clock::PreciseNow(), (Clock::PreciseLocalTime{2026, 12, 13, 10, 58, 48, 123456, 3600}));
        }
        EXPECT_EQ(Clock::Now(), local);
        EXPECT_EQ(Clock::PreciseNow(), (Clock::PreciseLocalTime{2026, 12, 6, 10, 58, 48, 730000, 3600}));
    }
    // Released: the system's time again, a moment of today.
    EXPECT_GT(Clock::Now(), At(2020, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(Clock::PreciseNow().utcOffsetSeconds, 3600);
}

TEST_F(ClockTest, InstantsBeforeNineteenSeventySplitDownwards)
{
    // 1969-12-31T23:59:59.999999Z is one microsecond before the epoch.
    EXPECT_EQ(Clock::PreciseLocalTimeOf(int64_t{-1}), (Clock::PreciseLocalTime{1970, 1, 1, 0, 59, 59, 999999, 3600}));
}

TEST_F(ClockTest, InstantsBeforeNineteenHundredGiveTheirOwnDateTime)
{
    // 1800-01-01T05:00:00.250Z: a negative count of days, from which the time
    // of day is taken off rather than added to it.
    const int64_t seconds = DaysFromCivil(1800, 1, 1) * 86'400 + 5 * 3'600;
    Clock::ScopedFixedNow fixed(Clock::UnixMicroseconds{seconds * 1'000'000 + 250'000});
    EXPECT_EQ(Clock::Now(), EncodeDateTime({{1800, 1, 1}, {6, 0, 0, 250}}));
}

TEST_F(ClockTest, TheSystemTimeFollowsAZoneSetAnew)
{
    const TDateTime before = Clock::Now();
    // Three hours east instead of one; the second reading most likely falls
    // within the same second as the first.
    setenv("TZ", "XXX-03:00", 1);
    tzset();
    const TDateTime after = Clock::Now();
    EXPECT_NEAR((after - before) * 24, 2.0, 0.01) << "hours between the two readings";
    EXPECT_EQ(Clock::PreciseNow().utcOffsetSeconds, 3 * 3600);
}

TEST_F(ClockTest, SetFixedNowStillWorksAlone)
{
    Clock::SetFixedNow(At(2026, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(Clock::Now(), At(2026, 1, 2, 3, 4, 5, 6));
    Clock::SetFixedNow(std::nullopt);
    EXPECT_NE(Clock::Now(), At(2026, 1, 2, 3, 4, 5, 6));
}

} // namespace
