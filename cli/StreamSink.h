#pragma once
// The TCP and TLS sink of a send run: every message framed and written over
// one connection kept for the whole run (StreamSender, which reconnects
// once when the connection breaks), as it is added; Flush gives the counts.
//
// A message counts as sent once all of its frame has been written to the
// system. When a send fails even after the reconnect (or a collector stops
// reading), that message counts as failed, the rest of the batch is not
// tried, and the run stops. A TLS collector that refuses the connection
// after the handshake (a client certificate it does not accept, seen with
// TLS 1.3 only once messages have gone out) took none of the messages
// written over that connection: they move from sent to failed.

#include "cli/MessageSink.h"
#include "net/StreamSender.h"

#include <string>

class StreamSink : public MessageSink {
public:
    static constexpr size_t kDefaultCapacity = 256;

    // Loads the TLS certificates at once (TlsError when they cannot be
    // used); connects with the first message.
    explicit StreamSink(StreamSenderSettings settings, size_t capacity = kDefaultCapacity);

    size_t Room() const override { return capacity_ - added_; }
    void Add(std::string_view message) override;
    SinkCounts Flush() override;
    SinkCounts Close() override;

private:
    // Sends one message; false (with counts filled in) when the run cannot go on.
    bool SendOne(std::string_view message, SinkCounts &counts);
    // What a failure of the connection means for the counts.
    void Fail(const std::string &error, bool refused, SinkCounts &counts);

    StreamSender sender_;
    const bool tls_;
    const size_t capacity_;
    size_t added_ = 0;          // messages added since the last Flush
    SinkCounts counts_;         // what they came to
    uint64_t onConnection_ = 0; // messages written over the current connection
    bool broken_ = false;
};
