/*
 * Exercises TcpStream against a hand-driven loopback server, covering exact byte transfer over
 * IPv4 and IPv6, refused and timed-out connects, read and write budgets given as Deadline values,
 * seeing a peer's FIN or RST, writes after a reset, and an orderly close. Each test connects
 * through ConnectTo, accepts the server side itself as a plain descriptor, and drives that side
 * with raw socket calls, so the stream is judged only by what crosses the wire. The final test
 * checks the error-text helpers behind EIdSocketError.
 */
#include "StreamTestSupport.h"
#include "NetTestSupport.h"

#include "net/StreamAddress.h"
#include "net/StreamErrors.h"
#include "net/IdSocketError.h"
#include "net/TcpStream.h"

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using SteadyClock = std::chrono::steady_clock;

std::unique_ptr<TcpStream> ConnectTo(const std::string &host, int32_t port, int32_t timeoutMs = 2000)
{
    const TIdIPVersion ipVersion = host.find(':') != std::string::npos ? Id_IPv6 : Id_IPv4;
    return TcpStream::Connect(ResolveStreamAddress(host, port, ipVersion), EndpointText(host, port), timeoutMs);
}

int64_t MillisecondsSince(SteadyClock::time_point start)
{
    // duration_cast truncates, so 1.9 ms elapsed counts as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

} // namespace

TEST(TcpStream, WritesAndReadsExactBytes)
{
    for (const bool ipv6 : {false, true}) {
        // GTEST_SKIP returns from the whole test, so on a host without IPv6 loopback the IPv4 pass
        // has already run and been checked.
        if (ipv6 && !HasIPv6Loopback())
            GTEST_SKIP() << "no IPv6 loopback here";
        RawTcpServer server(ipv6);
        auto stream = ConnectTo(ipv6 ? "::1" : "127.0.0.1", server.Port());
        const int client = server.Accept();
        ASSERT_GE(client, 0);

        static const char raw[] = "11 a\nb\0c\r\n\xff\x01zz";
        // The literal holds an embedded NUL, so the length comes from sizeof minus the terminator;
        // building the string from the pointer alone would stop at the NUL and the comparison
        // would test fewer bytes.
        const std::string bytes(raw, sizeof raw - 1);
        stream->Write(bytes, Deadline::After(2000));
        EXPECT_EQ(RawTcpServer::Read(client, bytes.size()), bytes);

        WriteRaw(client, "reply");
        char buffer[16];
        const auto result = stream->Read(buffer, sizeof buffer, Deadline::After(2000));
        ASSERT_EQ(result.status, ByteStream::ReadStatus::Data);
        EXPECT_EQ(std::string(buffer, result.size), "reply");
        // IPv6 peers are shown in brackets before the port, "[::1]:<port>", while IPv4 ones are
        // not.
        EXPECT_EQ(stream->PeerText(), ipv6 ? "[::1]:" + std::to_string(server.Port())
                                           : "127.0.0.1:" + std::to_string(server.Port()));
        ::close(client);
    }
}

TEST(TcpStream, RefusedConnectionReadsLikeEverySocketError)
{
    const int32_t port = ClosedLoopbackPort();
    try {
        ConnectTo("127.0.0.1", port);
        FAIL() << "connected to a closed port";
    } catch (const EIdSocketError &error) {
        // The code and text are the same pair that StreamSocketErrorMessage gives for ECONNREFUSED
        // in the last test, so a refused connect is reported like any other socket error.
        EXPECT_EQ(error.ErrorCode(), 10061);
        EXPECT_EQ(error.Message(), "Socket Error # 10061\r\nConnection refused.");
    }
}

TEST(TcpStream, ConnectGivesUpAfterItsTimeout)
{
    // A listener with a full backlog that never accepts: the kernel drops
    // further SYNs, so the next connect hangs until its timeout.
    RawTcpServer server(false, 0);
    // Earlier connections are kept alive in queued so they keep occupying the backlog; the first
    // of up to eight attempts that times out ends the test as a success.
    std::vector<std::unique_ptr<TcpStream>> queued;
    for (int i = 0; i < 8; ++i) {
        try {
            queued.push_back(ConnectTo("127.0.0.1", server.Port(), 300));
        } catch (const StreamTimeoutError &error) {
            EXPECT_EQ(error.Message(), "connect to 127.0.0.1:" + std::to_string(server.Port()) + " timed out after 300 ms");
            SUCCEED();
            return;
        }
    }
    FAIL() << "every connect completed; the backlog never filled";
}

TEST(TcpStream, WriteToAPeerThatNeverReadsFailsWithinItsBudget)
{
    RawTcpServer server(false, 16, 4096);
    auto stream = ConnectTo("127.0.0.1", server.Port());
    const int client = server.Accept(); // accepted, never read
    ASSERT_GE(client, 0);
    const std::string block(64 * 1024, 'x');
    // The kernel buffers a few megabytes; the write that finds them full
    // must give up after its 200 ms, not hang.
    for (int i = 0; i < 2000; ++i) {
        const auto start = SteadyClock::now();
        try {
            stream->Write(block, Deadline::After(200));
        } catch (const StreamTimeoutError &error) {
            EXPECT_EQ(error.Message(), "send to 127.0.0.1:" + std::to_string(server.Port()) + " timed out after 200 ms");
            // The lower bound below 200 leaves slack for timer and scheduling granularity; the
            // upper bound only catches a write that hung.
            EXPECT_GE(MillisecondsSince(start), 150);
            EXPECT_LT(MillisecondsSince(start), 3000);
            ::close(client);
            return;
        }
    }
    ::close(client);
    FAIL() << "128 MB were taken by a peer that never reads";
}

TEST(TcpStream, ReadWaitsNoLongerThanItsBudget)
{
    RawTcpServer server;
    auto stream = ConnectTo("127.0.0.1", server.Port());
    const int client = server.Accept();
    char buffer[8];
    // An already expired deadline with nothing buffered reports TimedOut at once instead of
    // blocking.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, Deadline::After(0)).status, ByteStream::ReadStatus::TimedOut);
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, Deadline::After(50)).status, ByteStream::ReadStatus::TimedOut);
    ::shutdown(client, SHUT_WR);
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, Deadline::After(2000)).status, ByteStream::ReadStatus::Closed);
    ::close(client);
}

TEST(TcpStream, AnExpiredDeadlineTakesWhatIsThere)
{
    RawTcpServer server;
    auto stream = ConnectTo("127.0.0.1", server.Port());
    const int client = server.Accept();
    WriteRaw(client, "there");
    pollfd arrived{stream->Handle(), POLLIN, 0};
    // Waiting on the stream's own descriptor ensures the bytes have arrived, so the zero-deadline
    // read below does not race their delivery.
    ASSERT_EQ(::poll(&arrived, 1, 2000), 1);
    char buffer[16];
    // An expired deadline still returns data that is already buffered; only once it is drained
    // does the next read report TimedOut.
    const auto result = stream->Read(buffer, sizeof buffer, Deadline::After(0));
    ASSERT_EQ(result.status, ByteStream::ReadStatus::Data);
    EXPECT_EQ(std::string(buffer, result.size), "there");
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, Deadline::After(0)).status, ByteStream::ReadStatus::TimedOut);
    ::close(client);
}

TEST(TcpStream, SeesThePeerEndOrResetWithoutWaiting)
{
    RawTcpServer server;
    auto ended = ConnectTo("127.0.0.1", server.Port());
    auto reset = ConnectTo("127.0.0.1", server.Port());
    const int endedClient = server.Accept();
    const int resetClient = server.Accept();
    EXPECT_FALSE(ended->PeerClosed());
    EXPECT_FALSE(reset->PeerClosed());

    // Bytes from the peer are dropped; the connection still counts as open.
    WriteRaw(endedClient, "noise");
    ASSERT_TRUE(RawTcpServer::Read(endedClient, 0).empty());
    EXPECT_FALSE(ended->PeerClosed());

    ::close(endedClient);
    RawTcpServer::Reset(resetClient);
    // Loopback delivers the FIN and the RST at once; the bounded wait only
    // guards against a slow machine.
    const auto start = SteadyClock::now();
    // Polls every millisecond until both streams report the close or 2 s have passed.
    while (!(ended->PeerClosed() && reset->PeerClosed()) && MillisecondsSince(start) < 2000)
        ::usleep(1000);
    EXPECT_TRUE(ended->PeerClosed());
    EXPECT_TRUE(reset->PeerClosed());
}

TEST(TcpStream, WriteAfterResetRaisesTheSystemsMessageWithoutSignal)
{
    // No SIGPIPE: the test process would die of it.
    RawTcpServer server;
    auto stream = ConnectTo("127.0.0.1", server.Port());
    RawTcpServer::Reset(server.Accept());
    std::string message;
    int32_t code = 0;
    // The first writes after the peer's reset can still be accepted locally, so up to 100 one-byte
    // writes are tried, 1 ms apart, until one throws.
    for (int i = 0; i < 100 && message.empty(); ++i) {
        try {
            stream->Write("x", Deadline::After(1000));
            ::usleep(1000);
        } catch (const EIdSocketError &error) {
            message = error.Message();
            code = error.ErrorCode();
        }
    }
    EXPECT_TRUE(IsConnectionLost(code)) << code;
    // Either text passes, because which error a write meets depends on how far the reset has
    // progressed when it is sent.
    EXPECT_TRUE(message == "Socket Error # 10054\r\nConnection reset by peer." || message == "Socket Error # 32\r\nBroken pipe")
        << message;
}

TEST(TcpStream, CloseWaitsForThePeersEnd)
{
    RawTcpServer server;
    auto stream = ConnectTo("127.0.0.1", server.Port());
    const int client = server.Accept();
    stream->Write("last words", Deadline::After(1000));
    // The peer reads to the end, then closes: an orderly close reports nothing.
    std::thread peer([client] {
        // The peer thread drains what the stream wrote before closing, so the stream's Close sees
        // an orderly end rather than a reset.
        RawTcpServer::Read(client, 1 << 20, 2000);
        ::close(client);
    });
    // An empty result means the close was orderly; the handle is -1 afterwards.
    EXPECT_EQ(stream->Close(Deadline::After(2000)), "");
    EXPECT_EQ(stream->Handle(), -1);
    peer.join();
}

TEST(StreamErrors, SocketErrorsKeepTheTableAndFillItsGaps)
{
    EXPECT_EQ(StreamSocketErrorMessage(ECONNREFUSED), "Socket Error # 10061\r\nConnection refused.");
    EXPECT_EQ(StreamSocketErrorMessage(ECONNRESET), "Socket Error # 10054\r\nConnection reset by peer.");
    EXPECT_EQ(StreamSocketErrorMessage(EPIPE), "Socket Error # 32\r\nBroken pipe");
    EXPECT_EQ(StreamSocketErrorReason(ETIMEDOUT), "Connection timed out.");
    // Each errno is first mapped by SocketErrorFromErrno, so IsConnectionLost is tested on the
    // codes that EIdSocketError actually carries.
    for (const int lost : {ECONNRESET, ECONNABORTED, EPIPE, ENOTCONN, ETIMEDOUT})
        EXPECT_TRUE(IsConnectionLost(SocketErrorFromErrno(lost))) << lost;
    // ECONNREFUSED is deliberately among these: a refused connect never had a connection to lose.
    for (const int other : {ECONNREFUSED, EACCES, EINTR, EMSGSIZE})
        EXPECT_FALSE(IsConnectionLost(SocketErrorFromErrno(other))) << other;
}
