/*
 * Lets one message go per interval against the given clock, sleeping in slices so that
 * whileWaiting can show progress and end the wait.
 */
#include "cli/IntervalPacer.h"

#include <algorithm>

IntervalPacer::IntervalPacer(std::chrono::milliseconds interval, PacerClock &clock, std::function<bool()> whileWaiting)
    : interval_(interval), clock_(clock), whileWaiting_(std::move(whileWaiting))
{
}

size_t IntervalPacer::Acquire(size_t /*wanted*/)
{
    auto now = clock_.Now();
    if (!started_) {
        started_ = true;
        next_ = now;
        return 1;
    }
    // The due time moves one interval past the previous one but never behind now, e.g. interval
    // 100 ms, last due 0, now 250: due 250, sent at once.
    next_ = std::max(next_ + interval_, now);
    while (now < next_) {
        clock_.SleepUntil(std::min<PacerClock::TimePoint>(next_, now + kLongestSleep));
        if (whileWaiting_ && whileWaiting_())
            return 0;
        now = clock_.Now();
    }
    return 1;
}
