/*
 * Keeps the sent and failed counts of a send run and turns them into output: a progress line on
 * standard error redrawn at most every 250 ms, one line per new error, and a summary on standard
 * output. The progress line is overwritten in place, so ClearProgress erases it before anything
 * else goes to the terminal.
 */
#include "cli/SendTally.h"

#include "cli/CommandLine.h"
#include "cli/Output.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr auto kProgressPeriod = std::chrono::milliseconds(250);

} // namespace

SendTally::SendTally(bool showProgress)
    : showProgress_(showProgress), start_(SteadyClock::now()), nextProgress_(start_ + kProgressPeriod),
      lastProgress_(start_)
{
}

void SendTally::AddFailed(uint64_t count, const std::string &message)
{
    failed_ += count;
    // The run fails even when count is 0, which is how a failure that no message carries still
    // makes ExitStatus report failure.
    runFailed_ = true;
    // A collector that is down fails every send the same way: the first
    // report says why, the summary says how often.
    if (message == lastError_)
        return;
    lastError_ = message;
    // Erases the progress line first so the error starts on a clean line.
    ClearProgress();
    ReportError(message);
}

void SendTally::MoveSentToFailed(uint64_t count)
{
    // Clamped so sent_ cannot go below zero; a clamped count of 0 leaves the run's status as it
    // was.
    count = std::min(count, sent_);
    sent_ -= count;
    failed_ += count;
    runFailed_ = runFailed_ || count > 0;
}

void SendTally::ShowProgress()
{
    if (!showProgress_)
        return;
    const auto now = SteadyClock::now();
    if (now < nextProgress_)
        return;
    // The rate covers only the time since the last refresh: 500 more sent over 0.25 s shows
    // 2000/s.
    const double seconds = std::chrono::duration<double>(now - lastProgress_).count();
    const double rate = seconds > 0 ? static_cast<double>(sent_ - sentAtLastProgress_) / seconds : 0.0;
    nextProgress_ = now + kProgressPeriod;
    lastProgress_ = now;
    sentAtLastProgress_ = sent_;
    char line[160];
    std::snprintf(line, sizeof line, "\rsent %llu, failed %llu, %.0f/s\033[K", static_cast<unsigned long long>(sent_),
                  static_cast<unsigned long long>(failed_), rate);
    WriteErr(line);
    std::fflush(stderr);
    progressShown_ = true;
}

void SendTally::ClearProgress()
{
    if (!progressShown_)
        return;
    WriteErr("\r\033[K");
    progressShown_ = false;
}

void SendTally::PrintSummary()
{
    ClearProgress();
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(sent_) / elapsed : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "sent %llu, failed %llu, elapsed %.3f s, rate %.0f/s\n",
                  static_cast<unsigned long long>(sent_), static_cast<unsigned long long>(failed_), elapsed, rate);
    WriteOut(line);
}

int SendTally::ExitStatus() const
{
    return runFailed_ ? ExitStatus::kFailure : ExitStatus::kSuccess;
}
