#pragma once
// The loop both listen runs share: wait for messages in short slices, so that
// Ctrl-C, the count and the timeout are seen promptly even when nothing
// arrives, and once stopped by Ctrl-C or the timeout, take what has already
// arrived (for a bounded time, should a flood still be coming in).

#include "cli/StopSignal.h"
#include "net/Deadline.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

class ListenLoop {
public:
    // The timeout, in seconds, runs from now; none means no timeout.
    explicit ListenLoop(std::optional<int32_t> timeoutSeconds)
    {
        if (timeoutSeconds)
            deadline_ = Deadline::After(*timeoutSeconds * 1000);
    }

    // step(waitMs) waits at most waitMs for messages, hands them to the
    // report and says how many there were; countReached() says whether the
    // report has all the messages the run asked for.
    template <typename Step, typename CountReached>
    void Run(Step step, CountReached countReached) const
    {
        while (!StopRequested() && !countReached() && !(deadline_ && deadline_->Expired()))
            step(NextWait());
        if (countReached())
            return;
        // What arrived before the stop arrived in time: it is counted too
        // rather than left out of the accounting.
        const auto drainEnd = std::chrono::steady_clock::now() + kDrainLimit;
        while (!countReached() && std::chrono::steady_clock::now() < drainEnd && step(0) > 0) {}
    }

private:
    // A wait lasts at most this long.
    static constexpr int kSliceMs = 100;
    // The longest the end of a run spends taking what has already arrived.
    static constexpr auto kDrainLimit = std::chrono::seconds(1);

    int NextWait() const { return deadline_ ? std::min(deadline_->RemainingMs(), kSliceMs) : kSliceMs; }

    std::optional<Deadline> deadline_;
};
