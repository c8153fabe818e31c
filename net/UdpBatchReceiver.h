#pragma once
// Reading many datagrams per system call from a bound UDP socket, and
// counting the datagrams the kernel dropped on that socket.
//
// The kernel keeps one drop counter per socket: datagrams that found the
// receive buffer full (or were refused for another reason) are counted there
// and never delivered. Every datagram read carries the counter's value at
// its arrival (SO_RXQ_OVFL); datagrams dropped after the last one read show
// only in the counter itself, read with SO_MEMINFO.

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class UdpBatchReceiver {
public:
    static constexpr size_t kDefaultSlots = 64;
    // Room for any UDP datagram.
    static constexpr size_t kSlotSize = 65535;

    // Works on `socket`, which the caller owns and has bound; turns on the
    // drop counter's delivery with each datagram.
    explicit UdpBatchReceiver(int socket, size_t slots = kDefaultSlots);
    // The headers point into the buffers, which a move takes along and a
    // copy would not.
    UdpBatchReceiver(const UdpBatchReceiver &) = delete;
    UdpBatchReceiver &operator=(const UdpBatchReceiver &) = delete;
    UdpBatchReceiver(UdpBatchReceiver &&) = default;
    UdpBatchReceiver &operator=(UdpBatchReceiver &&) = default;

    // Waits up to timeoutMs for datagrams and reads as many as are queued,
    // up to `most` and the number of slots. Returns how many were read: 0 when none
    // came in time or the wait was interrupted by a signal. Raises the
    // socket error when reading fails.
    size_t Receive(int timeoutMs, size_t most = kDefaultSlots);

    // The i-th datagram of the last Receive and its sender's address.
    std::string_view Datagram(size_t i) const;
    const sockaddr_storage &Sender(size_t i) const { return senders_[i]; }

    // Datagrams the kernel dropped on this socket so far: the counter itself
    // where the kernel reports it, else the last value seen with a datagram.
    uint64_t DroppedBySystem() const;

    // Sets the socket's receive buffer to `bytes`: beyond the system's limit
    // when the process may (SO_RCVBUFFORCE), else as far as the limit allows.
    // Returns the size the kernel then reports.
    static int SetReceiveBuffer(int socket, int bytes);

private:
    // One recvmmsg of up to `most` datagrams without waiting; its result.
    int ReadQueued(size_t most);

    int socket_;
    std::vector<char> buffer_;
    std::vector<iovec> pieces_;
    std::vector<mmsghdr> headers_;
    std::vector<sockaddr_storage> senders_;
    std::vector<char> controls_;
    uint32_t lastDropCount_ = 0;
};
