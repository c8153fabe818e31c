#pragma once
// One run of send, a message at a time: every message text is sent --count
// times, paced by --interval, through one syslog client, each send a freshly
// built and stamped message; failures are reported and counted, and the run
// ends with a summary line. (Runs of many messages without an interval go
// through BatchSendRun instead.)

#include "cli/MessageOptions.h"
#include "cli/SendTally.h"

#include <chrono>
#include <cstdint>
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
    using SteadyClock = std::chrono::steady_clock;

    void SendOnce(const std::string &text);
    // Waits out the interval since the previous send, in short slices so
    // that Ctrl-C is seen; false when a stop was requested meanwhile.
    bool WaitForNextSend();

    TIdSysLog &sysLog_;
    const MessageSettings &settings_;
    SendTally tally_;
    SteadyClock::time_point nextSend_;
    uint64_t attempts_ = 0;
};
