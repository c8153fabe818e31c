/*
 * Reads bursts of datagrams with recvmmsg into slots allocated once. Each slot has its own
 * 65535-byte area of buffer_, an iovec, a sender address and a control area, all linked in the
 * constructor. Receive resets each header's per-call fields, reads, and picks up the SO_RXQ_OVFL
 * drop counter from each datagram's control data. Datagram and Sender index the same slots until
 * the next Receive overwrites them.
 */
#include "net/UdpBatchReceiver.h"

#include "net/IdSocketError.h"

#include <linux/sock_diag.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Each slot's control area holds one control message carrying a 32-bit value, the SO_RXQ_OVFL
// counter; CMSG_SPACE adds the header and alignment padding.
constexpr size_t kControlSpace = CMSG_SPACE(sizeof(uint32_t));

} // namespace

UdpBatchReceiver::UdpBatchReceiver(int socket, size_t slots)
    : socket_(socket), buffer_(slots * kSlotSize), pieces_(slots), headers_(slots), senders_(slots),
      controls_(slots * kControlSpace)
{
    const int on = 1;
    // The result is not checked: without the option no datagram carries the counter, and
    // DroppedBySystem falls back on SO_MEMINFO or reports 0.
    setsockopt(socket_, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
    // The kernel reads the pieces and the places of name and control data
    // but never writes them: they are set once.
    for (size_t i = 0; i < slots; ++i) {
        // Slot i's payload starts at i * 65535 in buffer_, e.g. slot 2 at byte 131070.
        pieces_[i] = {&buffer_[i * kSlotSize], kSlotSize};
        msghdr &header = headers_[i].msg_hdr;
        header.msg_name = &senders_[i];
        header.msg_iov = &pieces_[i];
        header.msg_iovlen = 1;
        header.msg_control = &controls_[i * kControlSpace];
    }
}

int UdpBatchReceiver::ReadQueued(size_t most)
{
    // The kernel writes the lengths and flags back into the headers: set
    // them afresh.
    for (size_t i = 0; i < most; ++i) {
        msghdr &header = headers_[i].msg_hdr;
        // msg_namelen and msg_controllen go in as room and come back as what the kernel wrote, so
        // without the reset a slot that once got a short address or no control data would offer
        // less room next time.
        header.msg_namelen = sizeof(sockaddr_storage);
        header.msg_controllen = kControlSpace;
        header.msg_flags = 0;
        headers_[i].msg_len = 0;
    }
    // MSG_DONTWAIT keeps this from blocking even on a blocking socket; the result is the count
    // read, or -1 with errno set.
    return recvmmsg(socket_, headers_.data(), static_cast<unsigned>(most), MSG_DONTWAIT, nullptr);
}

size_t UdpBatchReceiver::Receive(int timeoutMs, size_t most)
{
    // Clamped to the slot count so that `most` never indexes past headers_.
    most = std::min(most, headers_.size());
    if (most == 0)
        return 0;
    // Datagrams already queued are read without a wait; only an empty queue
    // is waited on, when a wait is asked for.
    int count = ReadQueued(most);
    // A timeout of 0 returns at once; a negative one makes poll wait without limit.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && timeoutMs != 0) {
        pollfd watch{socket_, POLLIN, 0};
        const int ready = poll(&watch, 1, timeoutMs);
        if (ready < 0 && errno != EINTR)
            RaiseLastSocketErrorCode();
        // Timed out (0) or interrupted by a signal (-1 with EINTR): nothing read.
        if (ready <= 0)
            return 0;
        // If the queue is empty again, this read fails with EAGAIN and the check below returns 0.
        count = ReadQueued(most);
    }
    if (count < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        RaiseLastSocketErrorCode();
    }
    // Each datagram carries the counter as it stood at its arrival; the loop leaves lastDropCount_
    // holding the last datagram's value.
    for (int i = 0; i < count; ++i) {
        msghdr &header = headers_[static_cast<size_t>(i)].msg_hdr;
        for (cmsghdr *control = CMSG_FIRSTHDR(&header); control; control = CMSG_NXTHDR(&header, control)) {
            if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SO_RXQ_OVFL)
                std::memcpy(&lastDropCount_, CMSG_DATA(control), sizeof lastDropCount_);
        }
    }
    return static_cast<size_t>(count);
}

std::string_view UdpBatchReceiver::Datagram(size_t i) const
{
    // msg_len is the length as received; i must be below the count the last Receive returned.
    return {&buffer_[i * kSlotSize], headers_[i].msg_len};
}

uint64_t UdpBatchReceiver::DroppedBySystem() const
{
    uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    // The length check makes sure the kernel's answer reaches the drops entry before it is read.
    if (getsockopt(socket_, SOL_SOCKET, SO_MEMINFO, memory, &length) == 0 && length > SK_MEMINFO_DROPS * sizeof(uint32_t))
        return memory[SK_MEMINFO_DROPS];
    return lastDropCount_;
}

int UdpBatchReceiver::SetReceiveBuffer(int socket, int bytes)
{
    // SO_RCVBUFFORCE needs CAP_NET_ADMIN and fails without it; the plain option is then capped at
    // the system limit.
    if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    int actual = 0;
    socklen_t length = sizeof actual;
    getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &actual, &length);
    // Linux reports double the size set, to cover its bookkeeping, e.g. 1048576 set is read back
    // as 2097152; 0 when the query fails.
    return actual;
}
