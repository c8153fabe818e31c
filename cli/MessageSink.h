#pragma once
// Where a send run puts its messages: a transport that takes them in
// batches. The run adds encoded messages while there is room and flushes
// when the batch is full, when the pacing says so or when the input pauses;
// the sink delivers them and says how many went out. At the end the run
// closes the sink.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct SinkCounts {
    uint64_t sent = 0;
    uint64_t failed = 0;
    std::string error; // the message of the last failure, empty when none failed
    // Messages that earlier counts gave as sent and that turned out not to
    // have been taken: a TLS collector that refused the connection they
    // went over. They now count as failed.
    uint64_t refused = 0;
    // The transport cannot go on (a stream whose reconnect failed): the run
    // ends, and with error set it fails even when no message counts as failed.
    bool stop = false;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;

    // How many more messages the current batch takes.
    virtual size_t Room() const = 0;
    // Takes the message into the batch (copied, or sent at once); Room()
    // must be above 0.
    virtual void Add(std::string_view message) = 0;
    // Delivers the batch and empties it.
    virtual SinkCounts Flush() = 0;
    // Ends the transport after the last flush (a stream ends its connection)
    // and says what that showed.
    virtual SinkCounts Close() { return {}; }
};
