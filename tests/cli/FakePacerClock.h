#pragma once
// A pacer clock of the test's own: time moves only when the pacer sleeps or
// the test says so.

#include "cli/SendPacer.h"

#include <chrono>

class FakePacerClock : public PacerClock {
public:
    TimePoint Now() override { return now_; }
    void SleepUntil(TimePoint moment) override
    {
        if (moment > now_)
            now_ = moment;
    }
    void Advance(std::chrono::nanoseconds step) { now_ += step; }
    std::chrono::nanoseconds Elapsed() const { return now_ - TimePoint{}; }

private:
    TimePoint now_{};
};
