#pragma once
// Encoding many messages of one run fast, with the bytes the syslog client
// would send.
//
// A datagram is "<PRI>", the header (time stamp to the second and host
// name), one space and the message text, cut to 1024 bytes. Within one
// second of the clock everything before the text stays the same, so it is
// encoded by the message object once per second and each datagram is that
// prefix plus its text, built in one reused buffer. The result equals what
// the message object encodes for the same text in the same second.

#include "cli/MessageOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class BatchMessageEncoder {
public:
    explicit BatchMessageEncoder(const MessageSettings &settings);
    ~BatchMessageEncoder();

    // Reads the clock: the time of sending for the messages encoded next.
    // Encodes the prefix again when the second (or anything coarser) changed.
    void Refresh();

    // The datagram for text; with a sequence number above 0 the text is
    // preceded by "seq=N ". Valid until the next call.
    std::string_view Encode(std::string_view text, uint64_t sequence = 0);

private:
    std::unique_ptr<TIdSysLogMessage> message_;
    const std::optional<TDateTime> timestamp_; // given by the user; else the time of sending
    int64_t prefixSecond_ = -1;
    std::string prefix_;
    std::string datagram_;
};

// "seq=N " for N > 0, the mark a load test's listener counts by.
std::string SequenceMark(uint64_t sequence);
