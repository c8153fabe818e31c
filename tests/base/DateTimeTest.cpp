/*
 * Checks the date and time helpers and the fixed clock: dates are day counts where day 0 decodes
 * to 1899-12-30, encoding and decoding round-trip to the millisecond, impossible calendar days
 * throw EConvertError, and Clock::Now can be pinned for a scope.
 */
#include "base/Clock.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, DayZeroIsTheEndOf1899)
{
    const DateParts d = DecodeDate(0.0);
    EXPECT_EQ(d.year, 1899);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 30);
    // Day 0 is 1899-12-30, so 1899-12-31 is day 1 and 1900-01-01 is day 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
}

TEST(DateTime, RoundTripsAcrossYearAndLeapBoundaries)
{
    // Each moment sits on a boundary: the last millisecond of a year, the first of the next, a
    // leap day in a year divisible by 4, one in a year divisible by 400, and a time on day 0
    // itself.
    const DateTimeParts moments[] = {
        {{2026, 12, 31}, {23, 59, 59, 999}},
        {{2027, 1, 1}, {0, 0, 0, 0}},
        {{2024, 2, 29}, {12, 0, 0, 0}},
        {{2000, 2, 29}, {10, 58, 48, 730}},
        {{1899, 12, 30}, {6, 0, 0, 0}},
    };
    for (const DateTimeParts &m : moments) {
        const DateTimeParts back = DecodeDateTime(EncodeDateTime(m));
        EXPECT_EQ(back.date.year, m.date.year);
        EXPECT_EQ(back.date.month, m.date.month);
        EXPECT_EQ(back.date.day, m.date.day);
        EXPECT_EQ(back.time.hour, m.time.hour);
        EXPECT_EQ(back.time.minute, m.time.minute);
        EXPECT_EQ(back.time.second, m.time.second);
        EXPECT_EQ(back.time.millisecond, m.time.millisecond);
    }
}

TEST(DateTime, MillisecondsAreKeptApartNotRoundedIntoSeconds)
{
    const TimeParts t = DecodeTime(EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.millisecond, 999);
}

TEST(DateTime, RefusesDaysTheMonthLacks)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 is divisible by 400
    // and is accepted below.
    const int bad[][3] = {{2026, 4, 31}, {2026, 2, 29}, {1900, 2, 29}, {2026, 13, 1}, {2026, 0, 1}, {2026, 1, 0}, {0, 1, 1}};
    for (const auto &d : bad) {
        try {
            EncodeDate(d[0], d[1], d[2]);
            FAIL() << d[0] << "-" << d[1] << "-" << d[2];
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
}

TEST(Clock, CanBeFixedAndReleased)
{
    const TDateTime moment = EncodeDate(2026, 12, 6) + EncodeTime(10, 58, 48, 730);
    {
        Clock::ScopedFixedNow fixed(moment);
        EXPECT_EQ(Clock::Now(), moment);
    }
    // Once the scoped fix ends, Now reads the real clock again.
    EXPECT_GE(YearOf(Clock::Now()), 2024);
}

} // namespace
