#pragma once
// Pacing for a run of many messages: at most N messages per second on an
// absolute schedule. Message k (counting from 0) is due at start + k / N on a
// monotonic clock, so a slow send or a slow line of input does not push the
// whole schedule back; a message that is late goes at once. Time lost beyond
// a few milliseconds is not made up: the schedule then moves on, so a
// catch-up never bunches more than that much worth of messages.
//
// The pacer knows nothing of messages or transports: a send loop asks it how
// many messages may go now and sends them through whatever sink it has.

#include "cli/SendPacer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

class RatePacer : public SendPacer {
public:
    static constexpr std::chrono::milliseconds kCatchUpLimit{5};
    // A wait is cut into slices of at most this, so that a stop is seen.
    static constexpr std::chrono::milliseconds kLongestSleep{100};

    // perSecond > 0. stopRequested is asked between slices of a wait.
    RatePacer(double perSecond, PacerClock &clock, std::function<bool()> stopRequested);

    // Waits until the next message is due, then returns how many of at most
    // `wanted` (> 0) messages are due now, at least 1; they count as sent
    // from here on. Returns 0 when a stop was requested during the wait.
    size_t Acquire(size_t wanted) override;

private:
    PacerClock::TimePoint DueTime(uint64_t message) const;

    const double perSecond_;
    PacerClock &clock_;
    std::function<bool()> stopRequested_;
    bool started_ = false;
    PacerClock::TimePoint start_{};
    uint64_t next_ = 0; // the next message to be granted
};
