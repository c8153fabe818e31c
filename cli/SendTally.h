#pragma once
// The counts of a send run and what it shows of them: a progress line on a
// terminal (sent, failed, current rate; a few refreshes a second), each
// distinct failure once on standard error, and the summary line at the end.

#include <chrono>
#include <cstdint>
#include <string>

class SendTally {
public:
    explicit SendTally(bool showProgress);

    void AddSent(uint64_t count) { sent_ += count; }
    // A failure that repeats the previous one is counted, not printed again.
    // A count of 0 reports a failure of the run that no message carries (a
    // connection reset as it ended): printed, and the exit status is 1.
    void AddFailed(uint64_t count, const std::string &message);
    // Messages counted as sent that the peer did not take after all.
    void MoveSentToFailed(uint64_t count);

    // Refreshes the progress line when it is due; cheap otherwise.
    void ShowProgress();

    // "sent N, failed N, elapsed S s, rate R/s", on standard output.
    void PrintSummary();
    int ExitStatus() const;

private:
    using SteadyClock = std::chrono::steady_clock;

    void ClearProgress();

    const bool showProgress_;
    const SteadyClock::time_point start_;
    SteadyClock::time_point nextProgress_;
    SteadyClock::time_point lastProgress_;
    uint64_t sentAtLastProgress_ = 0;
    bool progressShown_ = false;
    uint64_t sent_ = 0;
    uint64_t failed_ = 0;
    bool runFailed_ = false;
    std::string lastError_;
};
