/*
 * Collects a batch of UDP messages into one byte string with their lengths. On Flush it resolves
 * the destination if needed and hands views of the messages to UdpBatchSender in one call. Room
 * measures lengths_ against capacity_.
 */
#include "cli/UdpBatchSink.h"

#include "base/Exceptions.h"

namespace {

constexpr auto kResolveRetry = std::chrono::seconds(1);

} // namespace

UdpBatchSink::UdpBatchSink(TIdStack &stack, std::string host, int32_t port, TIdIPVersion ipVersion, size_t capacity)
    : stack_(stack), host_(std::move(host)), port_(port), ipVersion_(ipVersion), capacity_(capacity)
{
    // Reserving room for capacity_ messages of the longest size keeps a full batch of syslog
    // datagrams from reallocating.
    bytes_.reserve(capacity_ * kLongestMessage);
    lengths_.reserve(capacity_);
    views_.reserve(capacity_);
}

UdpBatchSink::~UdpBatchSink() = default;

void UdpBatchSink::Add(std::string_view message)
{
    bytes_.append(message);
    lengths_.push_back(message.size());
}

bool UdpBatchSink::EnsureSender()
{
    if (sender_)
        return true;
    const auto now = std::chrono::steady_clock::now();
    // After a failure, lookups within the one-second wait are skipped and the stored error is
    // reused, so the batch fails at once without a new lookup.
    if (!resolveError_.empty() && now < nextResolve_)
        return false;
    nextResolve_ = now + kResolveRetry;
    try {
        sender_ = std::make_unique<UdpBatchSender>(UdpDestination::Resolve(stack_, host_, port_, ipVersion_));
        resolveError_.clear();
        return true;
    } catch (const Exception &error) {
        resolveError_ = error.Message();
        return false;
    }
}

SinkCounts UdpBatchSink::Flush()
{
    SinkCounts counts;
    // An empty batch returns zero counts and does not try to resolve.
    if (lengths_.empty())
        return counts;
    if (!EnsureSender()) {
        // Every message in the batch fails with the lookup's message.
        counts.failed = lengths_.size();
        counts.error = resolveError_;
    } else {
        // Made only now that the batch no longer grows (growing may move the bytes).
        views_.clear();
        size_t offset = 0;
        for (const size_t length : lengths_) {
            views_.emplace_back(bytes_.data() + offset, length);
            offset += length;
        }
        const UdpBatchResult result = sender_->Send(views_);
        counts.sent = result.sent;
        counts.failed = result.failed;
        if (result.failed > 0)
            counts.error = UdpBatchSender::ErrorMessage(result.error);
    }
    // Clearing keeps the reserved capacity for the next batch.
    bytes_.clear();
    lengths_.clear();
    return counts;
}
