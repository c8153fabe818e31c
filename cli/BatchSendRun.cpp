#include "cli/BatchSendRun.h"

#include "base/Exceptions.h"
#include "cli/IntervalPacer.h"
#include "cli/RatePacer.h"
#include "cli/StopSignal.h"

#include <algorithm>

BatchSendRun::BatchSendRun(MessageSink &sink, const MessageSettings &settings, bool showProgress)
    : sink_(sink), settings_(settings), encoder_(MakeMessageEncoder(settings)), tally_(showProgress)
{
    if (settings_.rate) {
        pacer_ = std::make_unique<RatePacer>(*settings_.rate, clock_, StopRequested);
    } else if (settings_.interval > 0) {
        pacer_ = std::make_unique<IntervalPacer>(std::chrono::milliseconds(settings_.interval), clock_, [this] {
            tally_.ShowProgress();
            return StopRequested();
        });
    }
}

bool BatchSendRun::Stopped() const
{
    return sinkStopped_ || StopRequested();
}

bool BatchSendRun::Send(std::string_view text)
{
    uint64_t left = static_cast<uint64_t>(settings_.count);
    while (left > 0) {
        if (Stopped())
            return false;
        if (sink_.Room() == 0)
            Flush();
        size_t batch = static_cast<size_t>(std::min<uint64_t>(left, sink_.Room()));
        if (pacer_) {
            // Everything queued goes first, so that a wait holds nothing back.
            Flush();
            if (Stopped())
                return false;
            batch = pacer_->Acquire(batch);
            if (batch == 0)
                return false;
        }
        // The time of sending is read once per batch, as a batch goes out at once.
        encoder_->Refresh();
        for (size_t i = 0; i < batch; ++i) {
            const uint64_t number = settings_.sequence ? ++sequence_ : 0;
            try {
                sink_.Add(encoder_->Encode(text, number));
            } catch (const Exception &error) {
                // A message the format refuses (an RFC 5424 message over 64 KiB).
                tally_.AddFailed(1, error.Message());
            }
        }
        left -= batch;
        if (pacer_)
            Flush();
    }
    return !Stopped();
}

void BatchSendRun::Flush()
{
    Account(sink_.Flush());
}

void BatchSendRun::Finish()
{
    // After a stop the sink may still hold a batch: what was queued before
    // Ctrl-C goes out; after a failed transport, nothing more is tried.
    if (!sinkStopped_)
        Flush();
    Account(sink_.Close());
}

void BatchSendRun::Account(const SinkCounts &counts)
{
    tally_.AddSent(counts.sent);
    tally_.MoveSentToFailed(counts.refused);
    if (counts.failed > 0 || !counts.error.empty())
        tally_.AddFailed(counts.failed, counts.error);
    sinkStopped_ = sinkStopped_ || counts.stop;
    tally_.ShowProgress();
}
