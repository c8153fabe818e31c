// The batch sender and receiver on loopback: every datagram arrives with its
// own bytes whichever way it was sent, each failure is counted where it
// happened, and the kernel's drops on the receiving socket are all counted.

#include "base/Exceptions.h"
#include "net/IdStack.h"
#include "net/SocketAddress.h"
#include "net/UdpBatchReceiver.h"
#include "net/UdpBatchSender.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/LoopbackSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A bound loopback socket read through the batch receiver.
class LoopbackSink {
public:
    explicit LoopbackSink(int receiveBuffer = 8 * 1024 * 1024)
    {
        destination_.length = sizeof socket_.Address();
        std::memcpy(&destination_.address, &socket_.Address(), sizeof socket_.Address());
        UdpBatchReceiver::SetReceiveBuffer(socket_.Handle(), receiveBuffer);
        receiver_ = std::make_unique<UdpBatchReceiver>(socket_.Handle());
    }

    const UdpDestination &Destination() const { return destination_; }
    UdpBatchReceiver &Receiver() { return *receiver_; }

    // Everything queued, in arrival order (a bounded wait for the first).
    std::vector<std::string> ReceiveAll()
    {
        std::vector<std::string> datagrams;
        for (int wait = 500; size_t count = receiver_->Receive(wait); wait = 0) {
            for (size_t i = 0; i < count; ++i)
                datagrams.emplace_back(receiver_->Datagram(i));
        }
        return datagrams;
    }

private:
    LoopbackSocket socket_;
    UdpDestination destination_;
    std::unique_ptr<UdpBatchReceiver> receiver_;
};

std::vector<std::string_view> Views(const std::vector<std::string> &datagrams)
{
    return {datagrams.begin(), datagrams.end()};
}

// n datagrams; equal lengths unless `varied`, each with its own bytes.
std::vector<std::string> Datagrams(size_t n, size_t length, bool varied)
{
    std::vector<std::string> datagrams;
    for (size_t i = 0; i < n; ++i) {
        std::string datagram = "#" + std::to_string(i) + " ";
        const size_t wanted = varied ? length / 2 + (i * 7) % length : length;
        datagram.resize(std::max(wanted, datagram.size() + 1), static_cast<char>('a' + i % 26));
        if (!varied)
            datagram.resize(length, 'x');
        datagrams.push_back(datagram);
    }
    return datagrams;
}

} // namespace

TEST(UdpBatchSender, EveryDatagramArrivesAsSentInEachWayOfSending)
{
    struct Case {
        const char *name;
        size_t count;
        size_t length;
        bool varied;
        bool segmentation;
    };
    // Equal runs beyond 64 segments and beyond 64 KiB of payload, mixed
    // lengths, an empty datagram's neighbours, and the same without segmentation.
    const Case cases[] = {
        {"200 equal small", 200, 60, false, true},  {"150 equal of 1024", 150, 1024, false, true},
        {"100 varied", 100, 300, true, true},       {"a single one", 1, 10, false, true},
        {"200 equal, sendmmsg", 200, 60, false, false}, {"100 varied, sendmmsg", 100, 300, true, false},
    };
    for (const Case &c : cases) {
        LoopbackSink sink;
        UdpBatchSender sender(sink.Destination());
        if (!c.segmentation)
            sender.DisableSegmentation();
        const std::vector<std::string> datagrams = Datagrams(c.count, c.length, c.varied);
        const UdpBatchResult result = sender.Send(Views(datagrams));
        EXPECT_EQ(result.sent, c.count) << c.name;
        EXPECT_EQ(result.failed, 0u) << c.name;
        EXPECT_EQ(sender.SegmentationEnabled(), c.segmentation) << c.name; // loopback segments
        EXPECT_EQ(sink.ReceiveAll(), datagrams) << c.name;
        EXPECT_EQ(sink.Receiver().DroppedBySystem(), 0u) << c.name;
    }
}

TEST(UdpBatchSender, FallsBackWhenTheKernelRefusesSegmentation)
{
    LoopbackSink sink;
    UdpBatchSender sender(sink.Destination());
    // A socket without UDP checksums cannot be segmented: the kernel answers EINVAL.
    const int noChecksum = 1;
    ASSERT_EQ(setsockopt(sender.Socket(), SOL_SOCKET, SO_NO_CHECK, &noChecksum, sizeof noChecksum), 0);
    const std::vector<std::string> datagrams = Datagrams(130, 80, false);
    const UdpBatchResult result = sender.Send(Views(datagrams));
    EXPECT_EQ(result.sent, 130u);
    EXPECT_EQ(result.failed, 0u);
    EXPECT_FALSE(sender.SegmentationEnabled());
    // The refusal of a run over 64 segments was first taken for an older
    // kernel's lower limit, and tried again within it.
    EXPECT_EQ(sender.SegmentsPerSend(), UdpBatchSender::kMaxSegmentsOnOlderKernels);
    EXPECT_EQ(sink.ReceiveAll(), datagrams);
}

TEST(UdpBatchSender, APartlyFailingBatchCountsEachDatagram)
{
    LoopbackSink sink;
    for (const bool segmentation : {true, false}) {
        UdpBatchSender sender(sink.Destination());
        if (!segmentation)
            sender.DisableSegmentation();
        std::vector<std::string> datagrams = Datagrams(10, 100, false);
        // Too long for any UDP datagram: the 4th and the 8th fail, the others go.
        datagrams[3].assign(70000, 'z');
        datagrams[7].assign(70000, 'z');
        const UdpBatchResult result = sender.Send(Views(datagrams));
        EXPECT_EQ(result.sent, 8u);
        EXPECT_EQ(result.failed, 2u);
        EXPECT_EQ(result.error, EMSGSIZE);
        EXPECT_EQ(UdpBatchSender::ErrorMessage(result.error), "Package Size Too Big.");
        std::vector<std::string> expected = datagrams;
        expected.erase(expected.begin() + 7);
        expected.erase(expected.begin() + 3);
        EXPECT_EQ(sink.ReceiveAll(), expected) << "segmentation " << segmentation;
    }
    EXPECT_EQ(UdpBatchSender::ErrorMessage(EACCES), "Socket Error # 10013\r\nAccess denied.");
}

TEST(UdpBatchReceiver, CountsEveryDatagramTheKernelDropped)
{
    // The smallest receive buffer the kernel allows; nobody reads while the
    // datagrams arrive, so most of them are dropped, the last ones included.
    LoopbackSink sink(1);
    UdpBatchSender sender(sink.Destination());
    const std::vector<std::string> datagrams = Datagrams(500, 200, false);
    ASSERT_EQ(sender.Send(Views(datagrams)).sent, 500u);
    const uint64_t droppedBeforeReading = sink.Receiver().DroppedBySystem();
    EXPECT_GT(droppedBeforeReading, 0u);
    const size_t received = sink.ReceiveAll().size();
    EXPECT_GT(received, 0u);
    EXPECT_EQ(received + sink.Receiver().DroppedBySystem(), 500u);
    EXPECT_EQ(sink.Receiver().DroppedBySystem(), droppedBeforeReading);
}

TEST(UdpBatchReceiver, ReadsWhatIsQueuedAndWaitsOnlyWhenAsked)
{
    LoopbackSink sink;
    UdpBatchSender sender(sink.Destination());
    EXPECT_EQ(sink.Receiver().Receive(0), 0u);
    // Sent while the receiver waits, or just before it looks: read by the
    // same call either way.
    const std::vector<std::string> datagrams = Datagrams(1, 40, false);
    std::thread sending([&] { sender.Send(Views(datagrams)); });
    const size_t count = sink.Receiver().Receive(5000);
    sending.join();
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(sink.Receiver().Datagram(0), datagrams[0]);
    const std::optional<TIdSocketAddress> from = ReadSocketAddress(sink.Receiver().Sender(0));
    ASSERT_TRUE(from);
    EXPECT_EQ(from->address, "127.0.0.1");
    EXPECT_EQ(sink.Receiver().Receive(0), 0u);
}

TEST(UdpDestination, ResolvesAsASingleSendDoesAndFailsTheSameWay)
{
    SharedStackUse use;
    TIdStack &stack = *SharedStack();
    const UdpDestination v4 = UdpDestination::Resolve(stack, "LOCALHOST", 514, Id_IPv4);
    const auto &in = reinterpret_cast<const sockaddr_in &>(v4.address);
    EXPECT_EQ(in.sin_family, AF_INET);
    EXPECT_EQ(ntohl(in.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(in.sin_port), 514);
    const UdpDestination v6 = UdpDestination::Resolve(stack, "::1", 65535, Id_IPv6);
    EXPECT_EQ(reinterpret_cast<const sockaddr_in6 &>(v6.address).sin6_family, AF_INET6);
    EXPECT_EQ(v6.length, sizeof(sockaddr_in6));
    EXPECT_EQ(MessageOf<ERangeError>([&] { UdpDestination::Resolve(stack, "127.0.0.1", 65536, Id_IPv4); }),
              "Range check error");
    EXPECT_EQ(MessageOf<ERangeError>([&] { UdpDestination::Resolve(stack, "127.0.0.1", -1, Id_IPv4); }),
              "Range check error");
    EXPECT_NE(MessageOf<Exception>([&] { UdpDestination::Resolve(stack, "nonexistent.invalid", 514, Id_IPv4); })
                  .find("Host not found."),
              std::string::npos);
}
