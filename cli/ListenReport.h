#pragma once
// What listen does with each message it receives, whatever the transport:
// counts it, decodes it in the format it came in (RFC 5424 or RFC 3164),
// prints it as one JSON line unless quiet, and with --seq accounts for its
// "seq=N" number. At the end it gives the sequence line of the summary.

#include "cli/ListenSettings.h"
#include "cli/SequenceTracker.h"
#include "syslog/ReceivedMessage.h"

#include <cstdint>
#include <string>
#include <string_view>

class ListenReport {
public:
    explicit ListenReport(const ListenSettings &settings);

    // One message from sender (an address text).
    void Handle(std::string_view bytes, const std::string &sender);

    uint64_t Received() const { return received_; }
    bool CountReached() const;

    // "received R, missing M, duplicated D, out of order O\n" with --seq,
    // empty otherwise.
    std::string SequenceLine() const;

private:
    const ListenSettings &settings_;
    ReceivedMessageDecoder decoder_;
    SequenceTracker tracker_;
    uint64_t received_ = 0;
    std::string line_; // the JSON line being written, its buffer kept
};
