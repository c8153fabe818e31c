#include "cli/ListenRun.h"

#include "cli/Output.h"
#include "cli/StopSignal.h"
#include "net/IdAddressText.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A wait lasts at most this long, so that Ctrl-C and the deadline are seen
// promptly even when nothing arrives.
constexpr int kReceiveSliceMs = 100;
// The longest the end of a run spends reading what is already waiting.
constexpr auto kDrainLimit = std::chrono::seconds(1);

bool SameAddress(const sockaddr_storage &a, const sockaddr_storage &b)
{
    if (a.ss_family != b.ss_family)
        return false;
    const size_t length = a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    return std::memcmp(&a, &b, length) == 0;
}

} // namespace

ListenRun::ListenRun(int socket, const ListenSettings &settings)
    : settings_(settings), receiver_(socket), report_(settings)
{
    if (settings_.timeout)
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(*settings_.timeout);
}

void ListenRun::Run()
{
    while (!Done())
        ReceiveBatch(NextWait());
    if (report_.CountReached())
        return;
    // Stopped by Ctrl-C or the timeout: what already waits in the socket
    // arrived in time, so it is read and counted too rather than left out of
    // the accounting (for a bounded time, should a flood still be coming in).
    const auto drainEnd = std::chrono::steady_clock::now() + kDrainLimit;
    while (!report_.CountReached() && std::chrono::steady_clock::now() < drainEnd && ReceiveBatch(0) > 0) {}
}

size_t ListenRun::ReceiveBatch(int timeoutMs)
{
    size_t most = UdpBatchReceiver::kDefaultSlots;
    // Never read past the count: a datagram read is a datagram accounted for.
    if (settings_.count)
        most =
            static_cast<size_t>(std::min<uint64_t>(most, static_cast<uint64_t>(*settings_.count) - report_.Received()));
    const size_t count = receiver_.Receive(timeoutMs, most);
    for (size_t i = 0; i < count; ++i)
        report_.Handle(receiver_.Datagram(i), SenderText(receiver_.Sender(i)));
    if (count > 0 && !settings_.quiet)
        std::fflush(stdout);
    return count;
}

const std::string &ListenRun::SenderText(const sockaddr_storage &sender)
{
    // A load test's datagrams come from one sender: format its address once.
    if (!lastSenderText_.empty() && SameAddress(sender, lastSender_))
        return lastSenderText_;
    lastSender_ = sender;
    if (sender.ss_family == AF_INET6)
        lastSenderText_ = FormatAddressText(reinterpret_cast<const uint8_t *>(&reinterpret_cast<const sockaddr_in6 &>(sender).sin6_addr), Id_IPv6);
    else
        lastSenderText_ = FormatAddressText(reinterpret_cast<const uint8_t *>(&reinterpret_cast<const sockaddr_in &>(sender).sin_addr), Id_IPv4);
    return lastSenderText_;
}

bool ListenRun::Done() const
{
    if (StopRequested() || report_.CountReached())
        return true;
    return deadline_ && std::chrono::steady_clock::now() >= *deadline_;
}

int ListenRun::NextWait() const
{
    if (!deadline_)
        return kReceiveSliceMs;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, kReceiveSliceMs));
}

void ListenRun::PrintSummary() const
{
    std::fflush(stdout);
    WriteErr("received " + std::to_string(report_.Received()) + ", dropped by the system "
             + std::to_string(receiver_.DroppedBySystem()) + "\n" + report_.SequenceLine());
}
