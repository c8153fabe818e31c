#include "cli/SendRun.h"

#include "base/Clock.h"
#include "cli/CommandLine.h"
#include "cli/Output.h"
#include "cli/StopSignal.h"
#include "syslog/IdSysLog.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr auto kProgressPeriod = std::chrono::milliseconds(250);
constexpr auto kLongestSleep = std::chrono::milliseconds(100);
// Looking at the clock for the progress line only every so many sends keeps
// it out of the fast path.
constexpr uint64_t kProgressCheckEvery = 256;

} // namespace

SendRun::SendRun(TIdSysLog &sysLog, const MessageSettings &settings, bool showProgress)
    : sysLog_(sysLog), settings_(settings), showProgress_(showProgress), start_(SteadyClock::now()),
      nextSend_(start_), nextProgress_(start_ + kProgressPeriod)
{
}

bool SendRun::Send(const std::string &text)
{
    for (int32_t i = 0; i < settings_.count; ++i) {
        if (!WaitForNextSend())
            return false;
        SendOnce(text);
    }
    return !StopRequested();
}

void SendRun::SendOnce(const std::string &text)
{
    ++attempts_;
    try {
        if (settings_.hostname || settings_.timestamp) {
            // A prepared message: stamped at the moment of sending unless a
            // time stamp was given, which then goes out as it is.
            const auto message = BuildMessage(settings_, text);
            sysLog_.SendLogMessage(*message, !settings_.timestamp.has_value());
        } else {
            // Exactly what the window does for one send.
            sysLog_.SendLogText(text, settings_.facility, settings_.severity);
        }
        ++sent_;
    } catch (const Exception &error) {
        ++failed_;
        ReportFailure(error.Message());
    }
    if (showProgress_ && attempts_ % kProgressCheckEvery == 0)
        ShowProgress(false);
}

bool SendRun::WaitForNextSend()
{
    if (StopRequested())
        return false;
    if (settings_.interval == 0)
        return true;
    if (attempts_ == 0) {
        nextSend_ = SteadyClock::now();
    } else {
        // One send per interval after the previous one; a send (or a line of
        // input) that came late delays the next, and the lost time is not
        // made up with a burst.
        nextSend_ = std::max(nextSend_ + std::chrono::milliseconds(settings_.interval), SteadyClock::now());
        for (auto now = SteadyClock::now(); now < nextSend_; now = SteadyClock::now()) {
            std::this_thread::sleep_for(std::min<SteadyClock::duration>(nextSend_ - now, kLongestSleep));
            if (StopRequested())
                return false;
            if (showProgress_)
                ShowProgress(false);
        }
    }
    return true;
}

void SendRun::ReportFailure(const std::string &message)
{
    // A collector that is down fails every send the same way: the first
    // report says why, the summary says how often.
    if (message == lastError_)
        return;
    lastError_ = message;
    ClearProgress();
    ReportError(message);
}

void SendRun::ShowProgress(bool force)
{
    const auto now = SteadyClock::now();
    if (!force && now < nextProgress_)
        return;
    nextProgress_ = now + kProgressPeriod;
    char line[128];
    std::snprintf(line, sizeof line, "\rsent %llu, failed %llu\033[K", static_cast<unsigned long long>(sent_),
                  static_cast<unsigned long long>(failed_));
    WriteErr(line);
    std::fflush(stderr);
    progressShown_ = true;
}

void SendRun::ClearProgress()
{
    if (!progressShown_)
        return;
    WriteErr("\r\033[K");
    progressShown_ = false;
}

void SendRun::PrintSummary()
{
    ClearProgress();
    const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start_).count();
    const double rate = elapsed > 0 ? static_cast<double>(sent_) / elapsed : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "sent %llu, failed %llu, elapsed %.3f s, rate %.0f/s\n",
                  static_cast<unsigned long long>(sent_), static_cast<unsigned long long>(failed_), elapsed, rate);
    WriteOut(line);
}

int SendRun::ExitStatus() const
{
    return failed_ == 0 ? ExitStatus::kSuccess : ExitStatus::kFailure;
}
