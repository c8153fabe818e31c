// The listener's sequence accounting on crafted arrivals.

#include "cli/SequenceTracker.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SequenceTracker, CountsMissingDuplicatedAndOutOfOrderNumbers)
{
    struct Case {
        const char *name;
        std::vector<uint64_t> arrivals;
        uint64_t expectedLast;
        uint64_t missing, duplicated, outOfOrder;
    };
    const Case cases[] = {
        {"in order", {1, 2, 3, 4}, 0, 0, 0, 0},
        {"a gap", {1, 2, 5, 6}, 0, 2, 0, 0},
        {"a gap filled late", {1, 3, 4, 2}, 0, 0, 0, 1},
        {"a duplicate", {1, 2, 2, 3}, 0, 0, 1, 0},
        {"a late one, then again", {1, 4, 2, 2, 3}, 0, 0, 1, 2},
        {"the first ones lost", {3, 4}, 0, 2, 0, 0},
        {"the last ones lost, by the expected count", {1, 2, 3}, 10, 7, 0, 0},
        {"more than expected", {1, 2, 3}, 2, 0, 0, 0},
        {"zero is no sequence number", {0, 1, 0, 2}, 0, 0, 0, 0},
        {"nothing", {}, 5, 5, 0, 0},
    };
    for (const Case &c : cases) {
        SequenceTracker tracker;
        for (const uint64_t number : c.arrivals)
            tracker.Record(number);
        EXPECT_EQ(tracker.Missing(c.expectedLast), c.missing) << c.name;
        EXPECT_EQ(tracker.Duplicated(), c.duplicated) << c.name;
        EXPECT_EQ(tracker.OutOfOrder(), c.outOfOrder) << c.name;
    }
}

TEST(SequenceTracker, KeepsCountingRightAcrossTheWindowAndHugeJumps)
{
    constexpr uint64_t kWindow = SequenceTracker::kWindow;
    SequenceTracker tracker;
    // Every number of three windows' length, each slot reused twice: no
    // leftover marks make later numbers look like duplicates.
    for (uint64_t n = 1; n <= 3 * kWindow; ++n)
        tracker.Record(n);
    EXPECT_EQ(tracker.Missing(), 0u);
    EXPECT_EQ(tracker.Duplicated(), 0u);
    // Within the window a repeat is a duplicate; further back it cannot be
    // told apart and counts as late.
    tracker.Record(3 * kWindow - 5);
    EXPECT_EQ(tracker.Duplicated(), 1u);
    tracker.Record(kWindow);
    EXPECT_EQ(tracker.OutOfOrder(), 1u);
    // A jump far ahead: every number between is missing.
    SequenceTracker jumps;
    jumps.Record(1);
    jumps.Record(uint64_t{1} << 40);
    jumps.Record(2);
    EXPECT_EQ(jumps.Missing(), (uint64_t{1} << 40) - 3);
    EXPECT_EQ(jumps.OutOfOrder(), 1u);
}

TEST(SequenceTracker, FindsTheFirstSequenceMark)
{
    struct Case {
        const char *text;
        std::optional<uint64_t> number;
    };
    const Case cases[] = {
        {"seq=1 hello", 1},
        {"app[42]: seq=77 x seq=78", 77},
        {"seq=x seq=5", 5},
        {"seq= 5", std::nullopt},
        {"no mark", std::nullopt},
        {"seq=", std::nullopt},
        {"seq=0012", 12},
        {"seq=18446744073709551615", 1844674407370955161u}, // 19 digits at the most
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindSequenceNumber(c.text), c.number) << c.text;
}
