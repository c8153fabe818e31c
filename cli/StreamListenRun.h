#pragma once
// One run of listen over TCP or TLS: a StreamListener serves several
// clients at once, each in either framing, and every message goes to the
// report. A client whose bytes cannot be framed, whose TLS handshake fails
// or that resets its connection is dropped with a line on standard error;
// the others carry on.
//
// The summary is "received R, connections dropped K": a stream loses nothing
// on the way, so what can go missing is what the K dropped connections still
// carried. With --seq the sequence line follows.

#include "cli/ListenLoop.h"
#include "cli/ListenReport.h"
#include "cli/ListenSettings.h"
#include "net/StreamListener.h"

#include <cstdint>
#include <string>

class StreamListenRun {
public:
    // Opens the listener (raises the socket or TLS error when it cannot).
    explicit StreamListenRun(const ListenSettings &settings);

    // "ADDRESS:PORT" where it listens.
    std::string Where() const;

    // Receives until the count, the deadline or a stop request, then takes
    // what has already arrived (for at most a second).
    void Run();

    // The summary lines, on standard error.
    void PrintSummary() const;

private:
    bool Take(std::string_view message, const TIdSocketAddress &peer);

    const ListenSettings &settings_;
    ListenReport report_;
    StreamListener listener_;
    ListenLoop loop_;
    uint64_t dropped_ = 0;
};
