#pragma once
// Where a send run puts its messages: a transport that takes them in
// batches. The run adds encoded messages while there is room and flushes
// when the batch is full, when the pacing says so or when the input pauses;
// the sink delivers them and says how many went out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct SinkCounts {
    uint64_t sent = 0;
    uint64_t failed = 0;
    std::string error; // the message of the last failure, empty when none failed
};

class MessageSink {
public:
    virtual ~MessageSink() = default;

    // How many more messages the current batch takes.
    virtual size_t Room() const = 0;
    // Copies the message into the batch; Room() must be above 0.
    virtual void Add(std::string_view message) = 0;
    // Delivers the batch and empties it.
    virtual SinkCounts Flush() = 0;
};
