#pragma once
// Encoding the RFC 5424 messages of a run: one message object kept with the
// run's header fields and structured data, stamped once per batch (or with
// the given --timestamp) and encoded again for every text into one reused
// buffer. Nothing is cut: a message over 64 KiB is refused.

#include "cli/MessageEncoder.h"
#include "syslog/Rfc5424Message.h"

#include <optional>
#include <string>

class Rfc5424MessageEncoder : public MessageEncoder {
public:
    // The settings' fields were checked when they were read.
    explicit Rfc5424MessageEncoder(const MessageSettings &settings);

    void Refresh() override;
    std::string_view Encode(std::string_view text, uint64_t sequence = 0) override;

private:
    Rfc5424Message message_;
    const bool fixedTimestamp_;
    std::string msg_;
    std::string encoded_;
};
