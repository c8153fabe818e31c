#pragma once
// One run of send, a message at a time, as the window sends: every message
// text is sent --count times, paced by --interval, through one syslog client,
// each send a freshly built and stamped RFC 3164 datagram; failures are
// reported and counted, and the run ends with a summary line. (Runs of many
// messages without an interval, and every other format and transport, go
// through BatchSendRun instead.)

#include "cli/IntervalPacer.h"
#include "cli/MessageOptions.h"
#include "cli/SendTally.h"

#include <cstdint>
#include <optional>
#include <string>

class TIdSysLog;

class SendRun {
public:
    SendRun(TIdSysLog &sysLog, const MessageSettings &settings, bool showProgress);

    // Sends the text --count times; false once a stop was requested.
    bool Send(const std::string &text);

    // "sent N, failed N, elapsed S s, rate R/s", on standard output.
    void PrintSummary() { tally_.PrintSummary(); }
    int ExitStatus() const { return tally_.ExitStatus(); }

private:
    void SendOnce(const std::string &text);
    // Waits out the interval since the previous send (Ctrl-C is seen
    // meanwhile); false when a stop was requested.
    bool WaitForNextSend();

    TIdSysLog &sysLog_;
    const MessageSettings &settings_;
    const std::string tag_; // the RFC 3164 TAG of --app-name and --procid
    SendTally tally_;
    SteadyPacerClock clock_;
    std::optional<IntervalPacer> pacer_; // with an interval only
    uint64_t attempts_ = 0;
};
