/*
 * Backs PacerClock with std::chrono::steady_clock and a sleep of the calling thread.
 */
#include "cli/SendPacer.h"

#include <thread>

PacerClock::TimePoint SteadyPacerClock::Now()
{
    return std::chrono::steady_clock::now();
}

void SteadyPacerClock::SleepUntil(TimePoint moment)
{
    std::this_thread::sleep_until(moment);
}
