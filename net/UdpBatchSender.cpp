/*
 * Sends a batch of datagrams to one destination in three steps. PlanEntries groups runs of equal
 * length into entries, PrepareHeaders builds one mmsghdr per entry pointing into the caller's
 * datagrams, and SendEntries passes them to sendmmsg in chunks. entries_, pieces_, headers_ and
 * controls_ are rebuilt on every Send and are used by those steps in that order. A refusal of
 * segmentation or a lower segment cap changes segmentation_ or maxSegments_ for every later Send.
 */
#include "net/UdpBatchSender.h"

#include "net/IdException.h"
#include "net/IdSocketError.h"

#include <netinet/in.h>
#include <netinet/udp.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef UDP_SEGMENT
// Linux's number for the option, for headers too old to define it.
#define UDP_SEGMENT 103
#endif

namespace {

// How long a full socket buffer may hold up a send before the datagrams in
// question count as failed.
constexpr int kWritableWaitMs = 1000;
// The most entries one sendmmsg call takes (UIO_MAXIOV).
constexpr size_t kMaxEntriesPerCall = 1024;
// Room for one control message carrying the 16-bit segment size.
constexpr size_t kControlSpace = CMSG_SPACE(sizeof(uint16_t));

// The answers of a kernel or interface that cannot segment UDP.
bool SegmentationRefused(int error)
{
    return error == EIO || error == EINVAL || error == ENOPROTOOPT || error == EOPNOTSUPP;
}

} // namespace

UdpBatchSender::UdpBatchSender(const UdpDestination &destination)
    : socket_(::socket(destination.address.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
      destination_(destination)
{
    if (!socket_.IsOpen())
        RaiseLastSocketErrorCode();
}

std::string UdpBatchSender::ErrorMessage(int errnoValue)
{
    if (errnoValue == EMSGSIZE)
        return EIdPackageSizeTooBig().Message();
    return SocketErrorMessage(SocketErrorFromErrno(errnoValue));
}

UdpBatchResult UdpBatchSender::Send(std::span<const std::string_view> datagrams)
{
    UdpBatchResult result;
    // An empty span returns zero counts without touching the plan or the socket.
    if (datagrams.empty())
        return result;
    PlanEntries(datagrams);
    PrepareHeaders(datagrams);
    SendEntries(datagrams, result);
    return result;
}

void UdpBatchSender::PlanEntries(std::span<const std::string_view> datagrams)
{
    entries_.clear();
    size_t first = 0;
    while (first < datagrams.size()) {
        const size_t length = datagrams[first].size();
        size_t count = 1;
        // A zero-length datagram always gets an entry of its own; the division below would
        // otherwise be by zero.
        if (segmentation_ && length > 0) {
            // Capped both by segment count and by payload: with 1000-byte datagrams 65507 / 1000 =
            // 65, so at most 65 share an entry; with 100-byte ones the cap is 128.
            const size_t most = std::min(maxSegments_, kMaxSegmentedBytes / length);
            // Only neighbouring datagrams of exactly the first one's length join, so the order is
            // kept.
            while (first + count < datagrams.size() && count < most && datagrams[first + count].size() == length)
                ++count;
        }
        entries_.push_back({first, count});
        first += count;
    }
}

void UdpBatchSender::PrepareHeaders(std::span<const std::string_view> datagrams)
{
    pieces_.resize(datagrams.size());
    for (size_t i = 0; i < datagrams.size(); ++i)
        pieces_[i] = {const_cast<char *>(datagrams[i].data()), datagrams[i].size()};
    // assign zeroes every header and control byte, so single-datagram entries keep a null
    // msg_control and no segment size left from an earlier Send.
    headers_.assign(entries_.size(), mmsghdr{});
    controls_.assign(entries_.size() * kControlSpace, 0);
    for (size_t k = 0; k < entries_.size(); ++k) {
        const Entry &entry = entries_[k];
        msghdr &header = headers_[k].msg_hdr;
        header.msg_name = &destination_.address;
        header.msg_namelen = destination_.length;
        // An entry's datagrams are consecutive in pieces_, so its count iovecs form one payload.
        header.msg_iov = &pieces_[entry.first];
        header.msg_iovlen = entry.count;
        // A single datagram needs no segment size and goes out as an ordinary send.
        if (entry.count < 2)
            continue;
        // The segment size: the length every datagram of the run shares.
        header.msg_control = &controls_[k * kControlSpace];
        header.msg_controllen = kControlSpace;
        cmsghdr *control = CMSG_FIRSTHDR(&header);
        control->cmsg_level = SOL_UDP;
        control->cmsg_type = UDP_SEGMENT;
        control->cmsg_len = CMSG_LEN(sizeof(uint16_t));
        // Fits in 16 bits: a run of two or more stays within 65507 bytes in total, so each
        // datagram is at most 32753 bytes.
        const auto segmentSize = static_cast<uint16_t>(datagrams[entry.first].size());
        std::memcpy(CMSG_DATA(control), &segmentSize, sizeof segmentSize);
    }
}

void UdpBatchSender::SendEntries(std::span<const std::string_view> datagrams, UdpBatchResult &result)
{
    size_t next = 0;
    while (next < entries_.size()) {
        // E.g. 2500 entries go out in calls of 1024, 1024 and 452 when all are taken.
        const auto count = static_cast<unsigned>(std::min(entries_.size() - next, kMaxEntriesPerCall));
        const int taken = sendmmsg(socket_.Get(), &headers_[next], count, 0);
        if (taken > 0) {
            for (size_t k = next; k < next + static_cast<size_t>(taken); ++k)
                result.sent += entries_[k].count;
            next += static_cast<size_t>(taken);
            continue;
        }
        // A call that took nothing is handled like a full buffer and waited on.
        int error = taken == 0 ? EAGAIN : errno;
        if (error == EINTR)
            continue;
        // After a successful wait the same entries are tried again; if the socket stays full for
        // the whole wait, the entry at `next` goes to the failure handling below.
        if (error == EAGAIN || error == EWOULDBLOCK) {
            if (WaitWritable())
                continue;
        }
        // The entry at `next` failed; the kernel stops a call at the first
        // failing entry, so everything before it has gone out.
        const Entry &entry = entries_[next];
        // The cap is lowered only when the entry carried more than 64, so an EINVAL on a smaller
        // entry is not taken for this limit.
        if (entry.count > kMaxSegmentsOnOlderKernels && error == EINVAL) {
            // An older kernel's lower segment limit: plan the rest again
            // within it rather than give segmentation up.
            maxSegments_ = kMaxSegmentsOnOlderKernels;
            // Send rebuilds entries_ and headers_ from the failed entry's first datagram on, so
            // this loop has to return at once instead of going on with the old indices.
            const UdpBatchResult rest = Send(datagrams.subspan(entry.first));
            result.sent += rest.sent;
            result.failed += rest.failed;
            if (rest.error != 0)
                result.error = rest.error;
            return;
        }
        if (entry.count > 1) {
            // Only the refusals that mean segmentation is not possible turn it off; after other
            // errors, such as a buffer that stayed full, only this run goes one by one.
            if (SegmentationRefused(error))
                segmentation_ = false;
            SendOneByOne(datagrams.subspan(entry.first, entry.count), result);
        } else {
            ++result.failed;
            result.error = error;
        }
        // The failed entry is settled either way, and the next call starts after it.
        ++next;
    }
}

void UdpBatchSender::SendOneByOne(std::span<const std::string_view> datagrams, UdpBatchResult &result)
{
    const auto *to = reinterpret_cast<const sockaddr *>(&destination_.address);
    for (const std::string_view datagram : datagrams) {
        for (;;) {
            if (sendto(socket_.Get(), datagram.data(), datagram.size(), 0, to, destination_.length) >= 0) {
                ++result.sent;
                break;
            }
            const int error = errno;
            // A signal retries at once; a full buffer retries only after a wait that reports the
            // socket writable, each wait bounded by kWritableWaitMs.
            if (error == EINTR || ((error == EAGAIN || error == EWOULDBLOCK) && WaitWritable()))
                continue;
            ++result.failed;
            result.error = error;
            break;
        }
    }
}

bool UdpBatchSender::WaitWritable()
{
    pollfd watch{socket_.Get(), POLLOUT, 0};
    // False on timeout, on a poll error, or on readiness without POLLOUT, such as POLLERR alone.
    return poll(&watch, 1, kWritableWaitMs) > 0 && (watch.revents & POLLOUT) != 0;
}
