#pragma once
// One run of send for many messages: each message text --count times,
// encoded in reused buffers and handed to a sink in batches, paced by --rate
// when given. The loop knows the sink only as a MessageSink, so any
// transport that takes batches of messages runs through it.

#include "cli/BatchMessageEncoder.h"
#include "cli/MessageOptions.h"
#include "cli/MessageSink.h"
#include "cli/RatePacer.h"
#include "cli/SendTally.h"

#include <memory>
#include <string_view>

class BatchSendRun {
public:
    BatchSendRun(MessageSink &sink, const MessageSettings &settings, bool showProgress);

    // Queues the text --count times, delivering whenever a batch is full or
    // a paced batch is due; false once a stop was requested.
    bool Send(std::string_view text);
    // Delivers what is queued: at the end, and before waiting for input.
    void Flush();

    // "sent N, failed N, elapsed S s, rate R/s", on standard output.
    void PrintSummary() { tally_.PrintSummary(); }
    int ExitStatus() const { return tally_.ExitStatus(); }

private:
    MessageSink &sink_;
    const MessageSettings &settings_;
    BatchMessageEncoder encoder_;
    SteadyPacerClock clock_;
    std::unique_ptr<RatePacer> pacer_; // none without --rate
    SendTally tally_;
    uint64_t sequence_ = 0;
};
