#pragma once
// --interval: one message at a time, each one interval after the one
// before. A send (or a line of input) that came late delays the next, and
// the time lost is not made up with a burst. The first message goes at once.

#include "cli/SendPacer.h"

#include <functional>

class IntervalPacer : public SendPacer {
public:
    // A wait is cut into slices of at most this, so that a stop is seen.
    static constexpr std::chrono::milliseconds kLongestSleep{100};

    // whileWaiting is called between slices of a wait; returning true stops it.
    IntervalPacer(std::chrono::milliseconds interval, PacerClock &clock, std::function<bool()> whileWaiting);

    // Always 1, or 0 when stopped.
    size_t Acquire(size_t wanted) override;

private:
    const std::chrono::milliseconds interval_;
    PacerClock &clock_;
    std::function<bool()> whileWaiting_;
    bool started_ = false;
    PacerClock::TimePoint next_{};
};
