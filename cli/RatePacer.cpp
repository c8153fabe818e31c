/*
 * Paces on an absolute schedule that starts at the first Acquire call. start_ records that moment
 * and next_ counts the messages granted so far. When the caller is more than kCatchUpLimit behind,
 * start_ is moved forward. When it is early, Acquire sleeps in slices of at most kLongestSleep
 * until the next message is due, then grants every message due by now, up to the number wanted.
 */
#include "cli/RatePacer.h"

#include <algorithm>
#include <cmath>

RatePacer::RatePacer(double perSecond, PacerClock &clock, std::function<bool()> stopRequested)
    : perSecond_(perSecond), clock_(clock), stopRequested_(std::move(stopRequested))
{
}

PacerClock::TimePoint RatePacer::DueTime(uint64_t message) const
{
    // For example, at 20000 per second, message 3 is due 3 / 20000 s, which is 150 microseconds,
    // after start_.
    const double seconds = static_cast<double>(message) / perSecond_;
    return start_ + std::chrono::duration_cast<PacerClock::TimePoint::duration>(std::chrono::duration<double>(seconds));
}

size_t RatePacer::Acquire(size_t wanted)
{
    auto now = clock_.Now();
    if (!started_) {
        start_ = now;
        started_ = true;
    }
    const auto due = DueTime(next_);
    // For example, with message next_ due at 0 ms, now at 20 ms and a 5 ms limit, start_ moves 15
    // ms later. The message is then 5 ms late, so at most 5 ms worth of messages is granted at
    // once.
    if (now - due > kCatchUpLimit) {
        // Too far behind: the schedule moves on, keeping only a few
        // milliseconds' worth of messages to catch up.
        start_ += (now - due) - kCatchUpLimit;
    }
    // The stop callback is checked before each slice. Slicing means a stop is seen within about
    // 100 ms, even when the wait is long.
    while (now < due) {
        if (stopRequested_ && stopRequested_())
            return 0;
        clock_.SleepUntil(std::min<PacerClock::TimePoint>(due, now + kLongestSleep));
        now = clock_.Now();
    }
    // Messages next_ .. lastDue are due by now.
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const auto lastDue = static_cast<uint64_t>(std::floor(elapsed * perSecond_));
    // Rounding can put lastDue below next_ even though next_ is due, so at least 1 is granted. For
    // example, at 1000 per second with 5.0 ms elapsed and next_ 2, messages 2 to 5 are due, which
    // makes 4.
    const uint64_t dueNow = lastDue >= next_ ? lastDue - next_ + 1 : 1;
    const auto granted = static_cast<size_t>(std::min<uint64_t>(wanted, dueNow));
    next_ += granted;
    return granted;
}
