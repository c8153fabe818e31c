#include "cli/SendRun.h"

#include "base/Clock.h"
#include "cli/BatchMessageEncoder.h"
#include "cli/StopSignal.h"
#include "syslog/IdSysLog.h"

#include <algorithm>
#include <thread>

namespace {

constexpr auto kLongestSleep = std::chrono::milliseconds(100);
// Looking at the clock for the progress line only every so many sends keeps
// it out of the fast path.
constexpr uint64_t kProgressCheckEvery = 256;

} // namespace

SendRun::SendRun(TIdSysLog &sysLog, const MessageSettings &settings, bool showProgress)
    : sysLog_(sysLog), settings_(settings), tally_(showProgress), nextSend_(SteadyClock::now())
{
}

bool SendRun::Send(const std::string &text)
{
    for (int32_t i = 0; i < settings_.count; ++i) {
        if (!WaitForNextSend())
            return false;
        SendOnce(settings_.sequence ? SequenceMark(attempts_ + 1) + text : text);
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
        tally_.AddSent(1);
    } catch (const Exception &error) {
        tally_.AddFailed(1, error.Message());
    }
    if (attempts_ % kProgressCheckEvery == 0)
        tally_.ShowProgress();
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
            tally_.ShowProgress();
        }
    }
    return true;
}
