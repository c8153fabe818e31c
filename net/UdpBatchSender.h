#pragma once
// Many datagrams to one destination in few system calls.
//
// A run of datagrams of equal length goes out as one UDP generic
// segmentation offload send (UDP_SEGMENT): the kernel cuts the payload into
// the original datagrams, each arriving as a datagram of its own. Datagrams
// of differing length go out side by side in the same sendmmsg call. When
// the kernel refuses segmentation (some interfaces answer EIO or EINVAL), the
// refused datagrams are sent one by one and segmentation stays off for the
// rest of the sender's life; the datagrams on the wire are the same either
// way, only the number of calls differs.
//
// Every datagram is counted as sent or failed, also when a call fails
// halfway through a batch.

#include "net/OwnedSocket.h"
#include "net/UdpDestination.h"

#include <sys/socket.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct UdpBatchResult {
    size_t sent = 0;
    size_t failed = 0;
    int error = 0; // errno of the last failure, 0 when none failed
};

class UdpBatchSender {
public:
    // The kernel's limits for one segmented send: at most UDP_MAX_SEGMENTS
    // segments (128 on current kernels, 64 on older ones, which refuse more
    // with EINVAL) and one IPv4 datagram's worth of payload.
    static constexpr size_t kMaxSegments = 128;
    static constexpr size_t kMaxSegmentsOnOlderKernels = 64;
    static constexpr size_t kMaxSegmentedBytes = 65507;

    // Opens a non-blocking datagram socket of the destination's family;
    // raises the socket error when that fails.
    explicit UdpBatchSender(const UdpDestination &destination);
    UdpBatchSender(const UdpBatchSender &) = delete;
    UdpBatchSender &operator=(const UdpBatchSender &) = delete;

    // Sends every datagram, in order, and counts what became of each.
    UdpBatchResult Send(std::span<const std::string_view> datagrams);

    bool SegmentationEnabled() const { return segmentation_; }
    // The most datagrams one segmented send carries now.
    size_t SegmentsPerSend() const { return maxSegments_; }
    void DisableSegmentation() { segmentation_ = false; }
    // The socket, for options a caller wants to set on it.
    int Socket() const { return socket_.Get(); }

    // The text a single send reports for this errno: "Package Size Too Big."
    // for an oversized datagram, otherwise "Socket Error # <code>\r\n<text>".
    static std::string ErrorMessage(int errnoValue);

private:
    // One entry of a sendmmsg call: a single datagram, or a run of equal
    // datagrams sent as one segmented payload.
    struct Entry {
        size_t first = 0; // index of its first datagram
        size_t count = 0; // datagrams it carries
    };

    void PlanEntries(std::span<const std::string_view> datagrams);
    void PrepareHeaders(std::span<const std::string_view> datagrams);
    // Sends the entries from `next` on with as few calls as the kernel takes.
    void SendEntries(std::span<const std::string_view> datagrams, UdpBatchResult &result);
    // A segmented entry the kernel refused: its datagrams one at a time.
    void SendOneByOne(std::span<const std::string_view> datagrams, UdpBatchResult &result);
    // Waits (bounded) until the socket takes more; false when it did not.
    bool WaitWritable();

    OwnedSocket socket_;
    UdpDestination destination_;
    bool segmentation_ = true;
    size_t maxSegments_ = kMaxSegments;
    std::vector<Entry> entries_;
    std::vector<iovec> pieces_;
    std::vector<mmsghdr> headers_;
    std::vector<char> controls_;
};
