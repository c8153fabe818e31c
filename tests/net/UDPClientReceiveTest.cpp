/*
 * Tests the receive side and the peer connection of TIdUDPClient against a LoopbackReceiver on
 * 127.0.0.1. The fixture points the client's destination at that peer and binds the client to a
 * port the system picks. It records every status text and OnConnected/OnDisconnected call in
 * `events`, so a test can check both what happened and the order. The tests then exercise
 * ReceiveBytesFrom and ReceiveBytes with their timeouts, the ConnectPeer/DisconnectPeer life
 * cycle, destination changes and destruction.
 */
#include "tests/support/LoopbackReceiver.h"
#include "NetTestSupport.h"

#include "base/Exceptions.h"
#include "net/IdUDPClient.h"
#include "net/LocalBinding.h"

#include <chrono>
#include <thread>

namespace {

// A client whose socket is bound to a loopback port, so that a peer of the
// test's own can send to it.
class UDPClientReceive : public ::testing::Test {
protected:
    std::vector<std::string> events; // outlives the client, whose destruction reports
    TIdUDPClient client;
    // Plays both roles: the client's destination and the sender whose datagrams the client reads.
    LoopbackReceiver peer;
    int32_t clientPort = 0;

    void SetUp() override
    {
        client.SetHost("127.0.0.1");
        client.SetPort(peer.Port());
        // The handlers are assigned after binding, so nothing the bind reports can reach `events`,
        // and each test starts from an empty list.
        BindClient();
        client.OnStatus = [this](QObject *sender, TIdStatus, const std::string &text) {
            // Every status must name the client itself as its sender.
            EXPECT_EQ(sender, &client);
            events.push_back(text);
        };
        client.OnConnected = [this](QObject *) { events.push_back("OnConnected"); };
        client.OnDisconnected = [this](QObject *) { events.push_back("OnDisconnected"); };
    }

    void BindClient()
    {
        // Port 0 lets the system choose, so the port actually bound is read back from the result
        // for the peer to send to.
        clientPort = BindToLocalAddress(client, "127.0.0.1", 0).port;
    }
};

} // namespace

TEST_F(UDPClientReceive, ReceivesOneDatagramWithItsSender)
{
    peer.SendTo(clientPort, "hello");
    TIdBytes buffer(100);
    std::string address;
    int32_t port = -1;
    // The count returned is the datagram's length (5 for "hello"), not the buffer's 100; a limit
    // of 2000 ms is ample on loopback.
    EXPECT_EQ(client.ReceiveBytesFrom(buffer, address, port, 2000), 5);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 5), "hello");
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, peer.Port());
}

TEST_F(UDPClientReceive, TimeoutGivesNothing)
{
    TIdBytes buffer(100);
    std::string address = "stale";
    int32_t port = 99;
    EXPECT_EQ(client.ReceiveBytesFrom(buffer, address, port, 20), 0);
    // On a timeout the outputs are overwritten with "" and 0 rather than left holding "stale" and
    // 99.
    EXPECT_EQ(address, "");
    EXPECT_EQ(port, 0);
    client.SetReceiveTimeout(20);
    // With -1 the limit comes from SetReceiveTimeout, here 20 ms, so this also times out with 0.
    EXPECT_EQ(client.ReceiveBytes(buffer, -1), 0);
}

TEST_F(UDPClientReceive, ReceiveTimeoutZeroWaitsWithoutLimit)
{
    client.SetReceiveTimeout(0);
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        peer.SendTo(clientPort, "late");
    });
    TIdBytes buffer(100);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ReceiveBytes(buffer, -1), 4);
    // The check is against 100 ms, not 150, to allow for timer slack, yet it still shows the read
    // waited for the late send instead of returning at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    // The thread captures `this`, so it must finish before the fixture is destroyed.
    late.join();
}

TEST_F(UDPClientReceive, BufferLengthIsTheMostRead)
{
    peer.SendTo(clientPort, "0123456789");
    TIdBytes buffer(4);
    // A 10-byte datagram read into 4 bytes returns 4, the buffer's length, holding "0123".
    EXPECT_EQ(client.ReceiveBytes(buffer, 2000), 4);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "0123");

    peer.SendTo(clientPort, "x");
    TIdBytes empty;
    // An empty buffer raises ERangeError even though a datagram is waiting.
    EXPECT_THROW(client.ReceiveBytes(empty, 2000), ERangeError);
}

TEST_F(UDPClientReceive, ConnectPeerReportsAndFiltersOtherSenders)
{
    client.ConnectPeer();
    EXPECT_TRUE(client.PeerConnected());
    // "Connected." comes from OnStatus before OnConnected runs.
    EXPECT_EQ(events, (std::vector<std::string>{"Connected.", "OnConnected"}));
    EXPECT_EQ(client.Binding()->RemoteAddress(), "127.0.0.1");
    EXPECT_EQ(client.Binding()->RemotePort(), peer.Port());
    // Connecting to the peer keeps the local port chosen in SetUp.
    EXPECT_EQ(client.Binding()->Port(), clientPort);

    LoopbackReceiver stranger;
    stranger.SendTo(clientPort, "not for you");
    peer.SendTo(clientPort, "from the peer");
    TIdBytes buffer(100);
    // The stranger's datagram was sent first, yet the first read returns the peer's 13 bytes.
    EXPECT_EQ(client.ReceiveBytes(buffer, 2000), 13);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 13), "from the peer");
    // The 0 here shows the stranger's datagram never reaches the client at all.
    EXPECT_EQ(client.ReceiveBytes(buffer, 20), 0);

    client.SendText("to the peer");
    const auto datagram = peer.Receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->bytes, "to the peer");
}

TEST_F(UDPClientReceive, ConnectPeerResolvesNamesWithAStatus)
{
    client.SetHost("localhost");
    client.ConnectPeer();
    // A name rather than an address adds a "Resolving hostname" status before "Connected.".
    EXPECT_EQ(events, (std::vector<std::string>{"Resolving hostname localhost.", "Connected.", "OnConnected"}));
    EXPECT_EQ(client.Binding()->RemoteAddress(), "127.0.0.1");
}

TEST_F(UDPClientReceive, DisconnectPeerClosesTheSocketButKeepsTheBinding)
{
    client.ConnectPeer();
    events.clear();
    client.DisconnectPeer();
    EXPECT_EQ(events, (std::vector<std::string>{"Disconnecting.", "OnDisconnected", "Disconnected."}));
    EXPECT_FALSE(client.PeerConnected());
    ASSERT_NE(client.Binding(), nullptr);
    EXPECT_FALSE(client.Binding()->SocketOpen());
    EXPECT_FALSE(client.Active());

    events.clear();
    // With no peer connection, a second disconnect emits no events at all.
    client.DisconnectPeer(); // not connected: nothing happens
    EXPECT_TRUE(events.empty());

    client.SendText("reopened"); // a send opens a fresh socket
    EXPECT_TRUE(client.Active());
    ASSERT_TRUE(peer.Receive());
}

TEST_F(UDPClientReceive, ChangingTheDestinationEndsThePeerConnection)
{
    client.ConnectPeer();
    events.clear();
    client.SetHost("127.0.0.1"); // unchanged: nothing happens
    EXPECT_TRUE(client.PeerConnected());
    // Only a real change of destination ends the connection, and its first event is
    // "Disconnecting.".
    client.SetPort(client.Port() + 1);
    EXPECT_FALSE(client.PeerConnected());
    EXPECT_EQ(events.front(), "Disconnecting.");

    // Without a peer connection the same writes leave the socket alone.
    client.SetActive(true);
    // The handle is kept so the writes below can be shown not to replace the socket.
    const TIdStackSocketHandle socket = client.Binding()->SocketValue();
    client.SetHost("localhost");
    client.SetPort(1);
    client.SetIPVersion(Id_IPv4);
    EXPECT_EQ(client.Binding()->SocketValue(), socket);
}

TEST_F(UDPClientReceive, ConnectPeerTwiceReconnects)
{
    client.ConnectPeer();
    events.clear();
    client.ConnectPeer();
    // A second ConnectPeer runs the full disconnect sequence before connecting again.
    EXPECT_EQ(events, (std::vector<std::string>{"Disconnecting.", "OnDisconnected", "Disconnected.", "Connected.", "OnConnected"}));
    EXPECT_TRUE(client.PeerConnected());
}

TEST(UDPClientDestruction, DisconnectsAPeerAndReleasesTheStack)
{
    LoopbackReceiver peer;
    std::vector<std::string> events;
    {
        TIdUDPClient client;
        client.SetHost("127.0.0.1");
        client.SetPort(peer.Port());
        client.ConnectPeer();
        // Attached after ConnectPeer, so only the texts emitted by the destructor are recorded.
        client.OnStatus = [&events](QObject *, TIdStatus, const std::string &text) { events.push_back(text); };
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Disconnecting.", "Disconnected."}));
    // After the client is gone, the shared stack is released.
    EXPECT_EQ(SharedStack(), nullptr);
}

TEST(UDPClientStatus, StatusTexts)
{
    EXPECT_EQ(TIdComponent::StatusText(hsResolving, "example"), "Resolving hostname example.");
    EXPECT_EQ(TIdComponent::StatusText(hsConnecting, "10.0.0.1"), "Connecting to 10.0.0.1.");
    EXPECT_EQ(TIdComponent::StatusText(hsConnected), "Connected.");
    EXPECT_EQ(TIdComponent::StatusText(hsDisconnecting), "Disconnecting.");
    EXPECT_EQ(TIdComponent::StatusText(hsDisconnected), "Disconnected.");
    // hsStatusText passes the text through verbatim; "%" and "%s" are not treated as format
    // directives.
    EXPECT_EQ(TIdComponent::StatusText(hsStatusText, "100% %s done"), "100% %s done");
}

TEST_F(UDPClientReceive, ATimeoutBelowNoLimitIsAnInvalidArgumentNotAnEndlessWait)
{
    // A datagram is waiting, so a receive that ignored the timeout would
    // return it at once rather than hang.
    peer.SendTo(clientPort, "x");
    TIdBytes buffer(100);
    std::string address;
    int32_t port = 0;
    // Code 10022 with "Invalid argument." is the expected message for a timeout of -7.
    const std::string invalid = SocketErrorText(10022, "Invalid argument.");
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { client.ReceiveBytesFrom(buffer, address, port, -7); }), invalid);
    client.SetReceiveTimeout(-7);
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { client.ReceiveBytes(buffer, -1); }), invalid);
    client.ConnectPeer();
    peer.SendTo(clientPort, "y");
    // A connected peer does not change that outcome.
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { client.ReceiveBytes(buffer, -1); }), invalid);
    client.SetReceiveTimeout(-2);
    // -2 is accepted, so the waiting one-byte datagram is returned.
    EXPECT_EQ(client.ReceiveBytes(buffer, -1), 1);
}
