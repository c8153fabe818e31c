#pragma once
// What paces a send run: before each batch the run asks how many messages
// may go now, and the pacer waits until at least one may. --rate paces on a
// fixed schedule (RatePacer), --interval one message at a time
// (IntervalPacer).

#include <chrono>
#include <cstddef>

// The clock a pacer reads and sleeps on; tests give it a clock of their own.
class PacerClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~PacerClock() = default;
    virtual TimePoint Now() = 0;
    virtual void SleepUntil(TimePoint moment) = 0;
};

// The process's monotonic clock.
class SteadyPacerClock : public PacerClock {
public:
    TimePoint Now() override;
    void SleepUntil(TimePoint moment) override;
};

class SendPacer {
public:
    virtual ~SendPacer() = default;

    // Waits until the next message is due, then returns how many of at most
    // `wanted` (> 0) messages may go now, at least 1; they count as sent
    // from here on. Returns 0 when a stop was requested during the wait.
    virtual size_t Acquire(size_t wanted) = 0;
};
