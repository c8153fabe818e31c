#pragma once
// The UDP sink of a send run: each message one datagram to one destination,
// handed to the kernel a batch at a time (UdpBatchSender).
//
// The destination is resolved once, with the rules and failures of a single
// send. When that fails (an unknown host, a port out of range), every
// message counts as failed with that failure's message, and the lookup is
// tried again at most once a second.

#include "cli/MessageSink.h"
#include "net/IdGlobal.h"
#include "net/UdpBatchSender.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class TIdStack;

class UdpBatchSink : public MessageSink {
public:
    static constexpr size_t kDefaultCapacity = 256;
    // A syslog datagram is at most this long.
    static constexpr size_t kLongestMessage = 1024;

    UdpBatchSink(TIdStack &stack, std::string host, int32_t port, TIdIPVersion ipVersion,
                 size_t capacity = kDefaultCapacity);
    ~UdpBatchSink() override;

    size_t Room() const override { return capacity_ - lengths_.size(); }
    void Add(std::string_view message) override;
    SinkCounts Flush() override;

private:
    // Resolves the destination and opens the sender when there is none yet;
    // false (with the failure in resolveError_) when that fails.
    bool EnsureSender();

    TIdStack &stack_;
    const std::string host_;
    const int32_t port_;
    const TIdIPVersion ipVersion_;
    const size_t capacity_;
    std::unique_ptr<UdpBatchSender> sender_;
    std::string resolveError_;
    std::chrono::steady_clock::time_point nextResolve_{};
    std::string bytes_;                 // the batch's messages back to back
    std::vector<size_t> lengths_;       // the length of each
    std::vector<std::string_view> views_;
};
