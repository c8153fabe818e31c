#pragma once
// Encoding the messages of a run, fast and with the bytes the format's
// message object writes. A run reads the clock once per batch (Refresh) and
// then encodes each text; the encoder reuses its buffers.

#include "cli/MessageOptions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MessageEncoder {
public:
    virtual ~MessageEncoder() = default;

    // Reads the clock: the time of sending for the messages encoded next.
    virtual void Refresh() = 0;

    // The message for text; with a sequence number above 0 the text is
    // preceded by "seq=N " (after an RFC 3164 TAG). Valid until the next
    // call. Raises EInvalidRfc5424Message for an RFC 5424 message that
    // cannot be sent (over 64 KiB, text behind a BOM that is not UTF-8).
    virtual std::string_view Encode(std::string_view text, uint64_t sequence = 0) = 0;
};

// The encoder of the settings' format, with their TAG or header fields.
std::unique_ptr<MessageEncoder> MakeMessageEncoder(const MessageSettings &settings);

// Raises UsageError when a message text given as arguments cannot be sent in
// the settings' format. Lines of standard input are checked as they are sent.
void CheckMessageText(const MessageSettings &settings, const std::string &text);

// "seq=N " for N > 0, the mark a load test's listener counts by.
std::string SequenceMark(uint64_t sequence);
void AppendSequenceMark(std::string &out, uint64_t sequence);
