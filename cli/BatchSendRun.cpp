#include "cli/BatchSendRun.h"

#include "cli/StopSignal.h"

#include <algorithm>

BatchSendRun::BatchSendRun(MessageSink &sink, const MessageSettings &settings, bool showProgress)
    : sink_(sink), settings_(settings), encoder_(settings), tally_(showProgress)
{
    if (settings_.rate)
        pacer_ = std::make_unique<RatePacer>(*settings_.rate, clock_, StopRequested);
}

bool BatchSendRun::Send(std::string_view text)
{
    uint64_t left = static_cast<uint64_t>(settings_.count);
    while (left > 0) {
        if (StopRequested())
            return false;
        if (sink_.Room() == 0)
            Flush();
        size_t batch = static_cast<size_t>(std::min<uint64_t>(left, sink_.Room()));
        if (pacer_) {
            // Everything queued goes first, so that a wait holds nothing back.
            Flush();
            batch = pacer_->Acquire(batch);
            if (batch == 0)
                return false;
        }
        // The time of sending is read once per batch, as a batch goes out at once.
        encoder_.Refresh();
        for (size_t i = 0; i < batch; ++i)
            sink_.Add(encoder_.Encode(text, settings_.sequence ? ++sequence_ : 0));
        left -= batch;
        if (pacer_)
            Flush();
    }
    return !StopRequested();
}

void BatchSendRun::Flush()
{
    const SinkCounts counts = sink_.Flush();
    tally_.AddSent(counts.sent);
    if (counts.failed > 0)
        tally_.AddFailed(counts.failed, counts.error);
    tally_.ShowProgress();
}
