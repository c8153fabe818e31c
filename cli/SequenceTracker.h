#pragma once
// Accounting for the sequence numbers of a load test ("seq=N", N from 1):
// which numbers never arrived, which arrived twice, which came late.
//
// A number below the highest seen so far that was not seen before counts as
// out of order; one seen before as duplicated; missing are the numbers up to
// the highest (or up to the number of messages expected) that never came.
// Memory stays fixed however long the run: arrivals are remembered for the
// last kWindow numbers below the highest. A number further back than that
// (reordering by millions of positions) is taken as out of order and not
// seen before.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class SequenceTracker {
public:
    static constexpr uint64_t kWindow = uint64_t{1} << 24;

    SequenceTracker();

    // One arrival of number (1 or more; 0 is ignored).
    void Record(uint64_t number);

    // Numbers from 1 to the highest seen, or to expectedLast when that is
    // higher, that never arrived.
    uint64_t Missing(uint64_t expectedLast = 0) const;
    uint64_t Duplicated() const { return duplicated_; }
    uint64_t OutOfOrder() const { return outOfOrder_; }

private:
    bool Seen(uint64_t number) const;
    void MarkSeen(uint64_t number);
    // Forgets the arrivals of the window slots that numbers from..to take over.
    void ClearSlots(uint64_t from, uint64_t to);

    std::vector<uint64_t> seen_; // one bit per number, indexed by number % kWindow
    uint64_t highest_ = 0;
    uint64_t distinct_ = 0;
    uint64_t duplicated_ = 0;
    uint64_t outOfOrder_ = 0;
};

// The number of the first "seq=" in text that is followed by a digit (at
// most 19 digits are read); nothing when there is none.
std::optional<uint64_t> FindSequenceNumber(std::string_view text);
