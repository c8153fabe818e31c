/*
 * Runs listen over UDP. ListenLoop drives ReceiveBatch, which reads a batch from UdpBatchReceiver
 * and passes each datagram with its sender text to ListenReport. The report's count tells the loop
 * when to stop. SenderText caches the last sender's formatted address, and PrintSummary joins the
 * receiver's drop count to the report's sequence line.
 */
#include "cli/ListenRun.h"

#include "cli/Output.h"
#include "net/StreamAddress.h"

#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool SameAddress(const sockaddr_storage &a, const sockaddr_storage &b)
{
    if (a.ss_family != b.ss_family)
        return false;
    // Only the bytes of the family's own sockaddr struct are compared, so the rest of
    // sockaddr_storage is ignored; any family other than AF_INET6 is compared at IPv4 length.
    const size_t length = a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    return std::memcmp(&a, &b, length) == 0;
}

} // namespace

ListenRun::ListenRun(int socket, const ListenSettings &settings)
    : settings_(settings), receiver_(socket), report_(settings), loop_(settings.timeout)
{
}

void ListenRun::Run()
{
    loop_.Run([this](int timeoutMs) { return ReceiveBatch(timeoutMs); }, [this] { return report_.CountReached(); });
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
    // Flushing once per batch rather than once per line keeps the large stdout buffer useful.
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
    lastSenderText_ = SocketAddressOf(sender).address;
    return lastSenderText_;
}

void ListenRun::PrintSummary() const
{
    // stdout is flushed first, so every JSON line is out before the counts are written.
    std::fflush(stdout);
    WriteErr("received " + std::to_string(report_.Received()) + ", dropped by the system "
             + std::to_string(receiver_.DroppedBySystem()) + "\n" + report_.SequenceLine());
}
