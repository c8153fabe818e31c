#include "cli/SendRun.h"

#include "cli/MessageEncoder.h"
#include "cli/StopSignal.h"
#include "syslog/IdSysLog.h"
#include "syslog/OutgoingMessage.h"

namespace {

// Looking at the clock for the progress line only every so many sends keeps
// it out of the fast path.
constexpr uint64_t kProgressCheckEvery = 256;

} // namespace

SendRun::SendRun(TIdSysLog &sysLog, const MessageSettings &settings, bool showProgress)
    : sysLog_(sysLog), settings_(settings), tag_(Rfc3164Tag(settings.appName, settings.procId)), tally_(showProgress)
{
    if (settings_.interval > 0)
        pacer_.emplace(std::chrono::milliseconds(settings_.interval), clock_, [this] {
            tally_.ShowProgress();
            return StopRequested();
        });
}

bool SendRun::Send(const std::string &text)
{
    for (int32_t i = 0; i < settings_.count; ++i) {
        if (!WaitForNextSend())
            return false;
        SendOnce(tag_ + (settings_.sequence ? SequenceMark(attempts_ + 1) : std::string()) + text);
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
    return !pacer_ || pacer_->Acquire(1) > 0;
}
