/*
 * Tests StreamSender against a RawTcpServer, which accepts connections and reads exact bytes, and
 * against a StreamListener running on a ListenerThread. The tests cover connecting on the first
 * send, framing on one connection, and a single reconnect after a reset or an orderly close. They
 * also cover refused connections, write timeouts, lookup and port errors, IPv6, and delivery end
 * to end. TcpTo builds loopback settings with short timeouts for every test.
 */
#include "StreamTestSupport.h"
#include "NetTestSupport.h"

#include "base/Exceptions.h"
#include "net/StreamErrors.h"
#include "net/StreamSender.h"

#include <chrono>
#include <unistd.h>

namespace {

StreamSenderSettings TcpTo(int32_t port, StreamFraming framing = StreamFraming::OctetCounting)
{
    StreamSenderSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.framing = framing;
    // Short limits keep a failing test brief.
    settings.connectTimeoutMs = 1000;
    settings.writeTimeoutMs = 1000;
    settings.closeTimeoutMs = 200;
    return settings;
}

} // namespace

TEST(StreamSender, FramesEveryMessageOnOneConnection)
{
    const struct {
        StreamFraming framing;
        std::string expected;
    } cases[] = {
        {StreamFraming::OctetCounting, "5 first6 second0 "},
        {StreamFraming::NonTransparent, "first\nsecond\n\n"},
    };
    for (const auto &c : cases) {
        RawTcpServer server;
        StreamSender sender(TcpTo(server.Port(), c.framing));
        // The sender is not connected until its first send.
        EXPECT_FALSE(sender.IsConnected());
        sender.Send("first");
        sender.Send("second");
        // An empty message is framed too, as "0 " or as a lone LF.
        sender.Send("");
        EXPECT_TRUE(sender.IsConnected());
        const int client = server.Accept();
        ASSERT_GE(client, 0);
        // For octet counting this reads "5 first", "6 second" and "0 ".
        EXPECT_EQ(RawTcpServer::Read(client, c.expected.size()), c.expected);
        // No second connection arrives within the wait, so all three messages went over one
        // connection.
        EXPECT_EQ(server.Accept(100), -1) << "a second connection";
        EXPECT_EQ(sender.Reconnects(), 0);
        ::close(client);
    }
}

TEST(StreamSender, ReconnectsOnceAfterAResetThenFailsWithTheSystemsMessage)
{
    RawTcpServer server;
    StreamSender sender(TcpTo(server.Port()));
    sender.Send("one");
    int client = server.Accept();
    ASSERT_EQ(RawTcpServer::Read(client, 5), "3 one");

    // The collector resets the connection between two messages: the next
    // message goes out on a new connection, whole.
    RawTcpServer::Reset(client);
    ::usleep(20 * 1000);
    // The sender notices the reset, connects again and sends "two" whole on the new connection.
    sender.Send("two");
    EXPECT_EQ(sender.Reconnects(), 1);
    client = server.Accept();
    ASSERT_GE(client, 0);
    EXPECT_EQ(RawTcpServer::Read(client, 5), "3 two");

    // Reset again, and nobody listens any more: the one new attempt is
    // refused, and the send says so.
    RawTcpServer::Reset(client);
    server.CloseListener();
    ::usleep(20 * 1000);
    // After this reset the one reconnect attempt is refused, and Send throws the system's text.
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { sender.Send("three"); }), "Socket Error # 10061\r\nConnection refused.");
    EXPECT_FALSE(sender.IsConnected());
}

TEST(StreamSender, ReconnectsWhenThePeerEndedTheConnection)
{
    // A collector restarted between messages ends the connection in order;
    // writing into it would lose the message, so the sender checks first.
    RawTcpServer server;
    StreamSender sender(TcpTo(server.Port(), StreamFraming::NonTransparent));
    sender.Send("before");
    int client = server.Accept();
    ASSERT_EQ(RawTcpServer::Read(client, 7), "before\n");
    ::close(client);
    ::usleep(20 * 1000);
    // The sender sees the orderly close before writing, reconnects, and delivers the message on
    // the new connection.
    sender.Send("after");
    client = server.Accept();
    ASSERT_GE(client, 0);
    EXPECT_EQ(RawTcpServer::Read(client, 6), "after\n");
    EXPECT_EQ(sender.Reconnects(), 1);
    ::close(client);
}

TEST(StreamSender, FirstConnectFailureIsNotRetried)
{
    const int32_t port = ClosedLoopbackPort();
    StreamSender sender(TcpTo(port));
    // The very first connect is not retried, so Reconnects stays 0.
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { sender.Send("x"); }), "Socket Error # 10061\r\nConnection refused.");
    EXPECT_EQ(sender.Reconnects(), 0);
    // Calling Connect directly reports the same error.
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { sender.Connect(); }), "Socket Error # 10061\r\nConnection refused.");
}

TEST(StreamSender, APeerThatStopsReadingFailsTheSendInTime)
{
    RawTcpServer server(false, 16, 4096);
    StreamSenderSettings settings = TcpTo(server.Port());
    settings.writeTimeoutMs = 200;
    StreamSender sender(settings);
    sender.Connect();
    // The server never reads, so the buffers fill and a send eventually blocks.
    const int client = server.Accept(); // never read
    const std::string message(32 * 1024, 'm');
    int sent = 0;
    std::string failure;
    // At most 4000 messages of 32 KiB each; the loop ends at the first timeout.
    for (; sent < 4000 && failure.empty(); ++sent) {
        const auto start = std::chrono::steady_clock::now();
        try {
            sender.Send(message);
        } catch (const StreamTimeoutError &error) {
            failure = error.Message();
            // Even the send that times out returns within 3 s of starting.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        }
    }
    EXPECT_EQ(failure, "send to 127.0.0.1:" + std::to_string(server.Port()) + " timed out after 200 ms");
    // A timeout is no broken connection: no new connection was tried, and
    // the half-written connection was dropped.
    EXPECT_EQ(sender.Reconnects(), 0);
    EXPECT_FALSE(sender.IsConnected());
    // No new connection is made after the timeout.
    EXPECT_EQ(server.Accept(50), -1);
    ::close(client);
}

TEST(StreamSender, LookupAndPortFailuresAreThoseOfTheDatagramPath)
{
    StreamSenderSettings settings = TcpTo(514);
    settings.host = "no-such-host.invalid";
    StreamSender unknown(settings);
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { unknown.Send("x"); }), "Socket Error # 11001\r\nHost not found.");

    StreamSender badPort(TcpTo(65536));
    // 65536 is above the largest TCP port, so this is a range error, not a socket error.
    EXPECT_EQ(MessageOf<ERangeError>([&] { badPort.Send("x"); }), "Range check error");
}

TEST(StreamSender, SendsToIPv6Loopback)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback here";
    RawTcpServer server(true);
    StreamSenderSettings settings = TcpTo(server.Port());
    settings.host = "::1";
    StreamSender sender(settings);
    sender.Send("over six");
    const int client = server.Accept();
    // "over six" has 8 bytes, hence "8 " in front.
    EXPECT_EQ(RawTcpServer::Read(client, 10), "8 over six");
    // PeerText puts an IPv6 address in brackets before the port.
    EXPECT_EQ(sender.PeerText(), "[::1]:" + std::to_string(server.Port()));
    ::close(client);
}

TEST(StreamSender, ReachesAListenerOfItsOwnKind)
{
    StreamListenerSettings listen;
    ListenerThread listener(listen);
    StreamSender sender(TcpTo(listener.Port()));
    for (int i = 0; i < 100; ++i)
        sender.Send("message " + std::to_string(i));
    sender.Close();
    const auto messages = listener.WaitForMessages(100);
    ASSERT_EQ(messages.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(messages[i].message, "message " + std::to_string(i));
    EXPECT_EQ(messages[0].peer.address, "127.0.0.1");
}
