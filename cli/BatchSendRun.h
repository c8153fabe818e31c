#pragma once
// One run of send for many messages, or for any format and transport other
// than the window's datagrams: each message text --count times, encoded in
// reused buffers and handed to a sink in batches, paced by --rate or
// --interval when given. The loop knows the sink only as a MessageSink, so
// UDP, TCP and TLS all run through it.

#include "cli/MessageEncoder.h"
#include "cli/MessageOptions.h"
#include "cli/MessageSink.h"
#include "cli/SendPacer.h"
#include "cli/SendTally.h"

#include <memory>
#include <string_view>

class BatchSendRun {
public:
    BatchSendRun(MessageSink &sink, const MessageSettings &settings, bool showProgress);

    // Queues the text --count times, delivering whenever a batch is full or
    // a paced batch is due; false once a stop was requested or the sink
    // cannot go on.
    bool Send(std::string_view text);
    // Delivers what is queued: before waiting for input.
    void Flush();
    // Delivers what is queued and closes the sink: at the end of the run.
    void Finish();

    // "sent N, failed N, elapsed S s, rate R/s", on standard output.
    void PrintSummary() { tally_.PrintSummary(); }
    int ExitStatus() const { return tally_.ExitStatus(); }

private:
    bool Stopped() const;
    void Account(const SinkCounts &counts);

    MessageSink &sink_;
    const MessageSettings &settings_;
    std::unique_ptr<MessageEncoder> encoder_;
    SteadyPacerClock clock_;
    std::unique_ptr<SendPacer> pacer_; // none without --rate or --interval
    SendTally tally_;
    uint64_t sequence_ = 0;
    bool sinkStopped_ = false;
};
