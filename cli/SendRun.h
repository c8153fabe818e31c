#pragma once
// One run of send: every message text is sent --count times, paced by
// --interval, through one syslog client, each send a freshly built and
// stamped message; failures are reported and counted, and the run ends with
// a summary line.

#include "cli/MessageOptions.h"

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
    void PrintSummary();
    int ExitStatus() const;

private:
    using SteadyClock = std::chrono::steady_clock;

    void SendOnce(const std::string &text);
    // Waits out the interval since the previous send, in short slices so
    // that Ctrl-C is seen; false when a stop was requested meanwhile.
    bool WaitForNextSend();
    void ReportFailure(const std::string &message);
    void ShowProgress(bool force);
    void ClearProgress();

    TIdSysLog &sysLog_;
    const MessageSettings &settings_;
    const bool showProgress_;
    const SteadyClock::time_point start_;
    SteadyClock::time_point nextSend_;
    SteadyClock::time_point nextProgress_;
    bool progressShown_ = false;
    uint64_t attempts_ = 0;
    uint64_t sent_ = 0;
    uint64_t failed_ = 0;
    std::string lastError_;
};
