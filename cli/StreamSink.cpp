#include "cli/StreamSink.h"

#include "net/StreamErrors.h"

#include <utility>

StreamSink::StreamSink(StreamSenderSettings settings, size_t capacity)
    : sender_(std::move(settings)), tls_(sender_.Settings().tls.has_value()), capacity_(capacity)
{
}

void StreamSink::Add(std::string_view message)
{
    // Written at once: the batch only bounds how long the counts wait for
    // the next Flush. After a failure the rest is not tried.
    ++added_;
    if (!broken_)
        SendOne(message, counts_);
}

SinkCounts StreamSink::Flush()
{
    added_ = 0;
    return std::exchange(counts_, SinkCounts{});
}

bool StreamSink::SendOne(std::string_view message, SinkCounts &counts)
{
    const bool wasConnected = sender_.IsConnected();
    const int32_t reconnects = sender_.Reconnects();
    try {
        sender_.Send(message);
    } catch (const TlsError &error) {
        // Raised before the write by an alert on the open connection, or by
        // the handshake of a new one; either way, for all that can be told
        // here, the collector did not take what went over the connection.
        counts.failed = 1;
        Fail(error.Message(), wasConnected, counts);
        return false;
    } catch (const Exception &error) {
        counts.failed = 1;
        Fail(error.Message(), false, counts);
        return false;
    }
    if (!wasConnected || sender_.Reconnects() != reconnects)
        onConnection_ = 0;
    ++onConnection_;
    ++counts.sent;
    return true;
}

void StreamSink::Fail(const std::string &error, bool refused, SinkCounts &counts)
{
    if (refused && tls_)
        counts.refused = onConnection_;
    onConnection_ = 0;
    counts.error = error;
    counts.stop = true;
    broken_ = true;
}

SinkCounts StreamSink::Close()
{
    SinkCounts counts;
    if (!sender_.IsConnected())
        return counts;
    try {
        sender_.Close();
    } catch (const Exception &error) {
        // A TLS collector that ends the connection with an alert (or a reset)
        // refused it; a TCP collector that resets it may have dropped what
        // came last. The run fails either way.
        Fail(error.Message(), true, counts);
    }
    return counts;
}
