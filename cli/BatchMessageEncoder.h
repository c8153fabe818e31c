#pragma once
// Encoding many RFC 3164 messages of one run fast, with the bytes the
// syslog client would send.
//
// A datagram is "<PRI>", the header (time stamp to the second and host
// name), one space and the message text (the TAG of --app-name and --procid
// first, when given), cut to 1024 bytes. Within one second of the clock
// everything before the text stays the same, so it is encoded by the
// message object once per second and each datagram is that prefix plus its
// text, built in one reused buffer. The result equals what the message
// object encodes for the same text in the same second.

#include "cli/MessageEncoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class BatchMessageEncoder : public MessageEncoder {
public:
    explicit BatchMessageEncoder(const MessageSettings &settings);
    ~BatchMessageEncoder() override;

    // Encodes the prefix again when the second (or anything coarser) changed.
    void Refresh() override;
    std::string_view Encode(std::string_view text, uint64_t sequence = 0) override;

private:
    std::unique_ptr<TIdSysLogMessage> message_;
    const std::optional<TDateTime> timestamp_; // given by the user; else the time of sending
    const std::string tag_;
    int64_t prefixSecond_ = -1;
    std::string prefix_; // the header and the TAG
    std::string datagram_;
};
