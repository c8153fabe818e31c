/*
 * Tests the send side of TIdUDPClient: SendText and SendBytesTo deliver to a LoopbackReceiver, and
 * the socket opens lazily on the first send. That socket then survives destination changes and
 * failed sends. The tests also cover how bad hosts and ports map to EIdSocketError or ERangeError,
 * the broadcast option, SetActive, descriptor leaks, storing through ComponentStore, and IPv6.
 * CapturingStack replaces the stack's sendto, so that ports which cannot really be sent to can
 * still be checked against the port range.
 */
#include "tests/support/LoopbackReceiver.h"
#include "tests/support/StoredComponent.h"
#include "NetTestSupport.h"

#include "base/ComponentStore.h"
#include "base/Exceptions.h"
#include "net/IdStackLinux.h"
#include "net/IdUDPClient.h"

#include <QObject>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

class UDPClientSend : public ::testing::Test {
protected:
    TIdUDPClient client;
    LoopbackReceiver receiver;

    void SetUp() override
    {
        client.SetHost("127.0.0.1");
        client.SetPort(receiver.Port());
    }

    int32_t broadcastOption()
    {
        // Reads SO_BROADCAST from the client's live socket, so it is only valid while Binding() is
        // not null.
        return SharedStack()->GetIntSocketOption(client.Binding()->SocketValue(), SOL_SOCKET, SO_BROADCAST);
    }
};

} // namespace

TEST_F(UDPClientSend, SendsTheTextAsOneDatagramAndKeepsTheSocket)
{
    EXPECT_FALSE(client.Active());
    // Built with an explicit length of 6, so the embedded NUL and the 0xff byte are part of the
    // text and must arrive unchanged.
    client.SendText(std::string("a\0b\r\n\xff", 6));
    const auto first = receiver.Receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes, std::string("a\0b\r\n\xff", 6));
    EXPECT_TRUE(client.Active());

    // Changing the destination between sends keeps the socket and its port.
    LoopbackReceiver other;
    client.SetPort(other.Port());
    client.SendText("second");
    const auto second = other.Receive();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes, "second");
    // The same sender port on both datagrams shows the first socket was reused, not replaced.
    EXPECT_EQ(second->senderPort, first->senderPort);
}

TEST_F(UDPClientSend, EmptyTextIsAZeroLengthDatagram)
{
    client.SendText("");
    const auto datagram = receiver.Receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->bytes, "");
}

TEST_F(UDPClientSend, OddAddressTextsReachLoopback)
{
    // Each spelling must resolve to loopback: different letter cases, a trailing dot, "$" and "0x"
    // hex, zero padding, and a leading space before an address (unlike " localhost", which the
    // next test expects to fail).
    for (const char *host : {"LOCALHOST", "localhost", "LocalHost", "127.0.0.1.", "$7F.0.0.1", "127.000.000.001", "0x7F.0.0.1", " 127.0.0.1"}) {
        client.SetHost(host);
        client.SendText(host);
        const auto datagram = receiver.Receive();
        ASSERT_TRUE(datagram) << host;
        EXPECT_EQ(datagram->bytes, host);
    }
}

TEST_F(UDPClientSend, BadDestinationsFailWithTheirOwnError)
{
    const std::string hostNotFound = SocketErrorText(11001, "Host not found.");
    const struct {
        const char *host;
        int32_t port; // 0 stands for the receiver's port
        std::string message;
    } cases[] = {
        {"", 0, hostNotFound},
        {"   ", 0, hostNotFound},
        {" localhost", 0, hostNotFound},
        {"256.1.1.1", 0, hostNotFound},
        {"1.2.3.4.5", 0, hostNotFound},
        {"nonexistent.invalid", 0, hostNotFound},
        {"::1", 0, hostNotFound}, // an IPv6 text with the IPv4 version
        {"127.0.0.1", -1, "Range check error"},
        {"127.0.0.1", 65536, "Range check error"},
        {"127.0.0.1", INT32_MIN, "Range check error"},
    };
    for (const auto &c : cases) {
        client.SetHost(c.host);
        // A 0 in the table is replaced by the receiver's port, so port 0 itself is covered by its
        // own test.
        client.SetPort(c.port ? c.port : receiver.Port());
        try {
            client.SendText("x");
            ADD_FAILURE() << '"' << c.host << "\" port " << c.port << " was sent";
        } catch (const EIdSocketError &error) {
            // Every host failure carries code 11001; bad ports raise ERangeError instead.
            EXPECT_EQ(error.ErrorCode(), 11001);
            EXPECT_EQ(error.Message(), c.message) << c.host;
        } catch (const ERangeError &error) {
            EXPECT_EQ(error.Message(), c.message) << c.host;
        }
    }
    // None of the attempts may have reached the receiver within 100 ms.
    EXPECT_FALSE(receiver.Receive(100));
}

TEST_F(UDPClientSend, UnknownHostFailsBeforeASocketExists)
{
    client.SetHost("nonexistent.invalid");
    EXPECT_THROW(client.SendText("x"), EIdSocketError);
    // The host is resolved before any socket is made, so a failed lookup leaves no binding behind.
    EXPECT_EQ(client.Binding(), nullptr);
    EXPECT_FALSE(client.Active());
}

TEST_F(UDPClientSend, PortZeroIsRefusedByThePlatform)
{
    // Port 0 passes the client's range check, as UDPClientPortCheck shows, and is then refused
    // with 10022.
    client.SetPort(0);
    try {
        client.SendText("x");
        ADD_FAILURE();
    } catch (const EIdSocketError &error) {
        EXPECT_EQ(error.ErrorCode(), 10022);
        EXPECT_EQ(error.Message(), SocketErrorText(10022, "Invalid argument."));
    }
}

TEST_F(UDPClientSend, AFailedSendKeepsTheSocketForTheNext)
{
    client.SendText("first");
    ASSERT_TRUE(receiver.Receive());
    const TIdStackSocketHandle socket = client.Binding()->SocketValue();

    client.SetPort(65536);
    EXPECT_THROW(client.SendText("x"), ERangeError);
    // 70000 bytes exceeds what one UDP datagram can carry, which gives EIdPackageSizeTooBig.
    EXPECT_EQ(MessageOf<EIdPackageSizeTooBig>([&] { client.SendBytesTo("127.0.0.1", receiver.Port(), TIdBytes(70000, 'x')); }),
              "Package Size Too Big.");
    client.SetHost("nonexistent.invalid");
    EXPECT_THROW(client.SendText("x"), EIdSocketError);

    EXPECT_TRUE(client.Active());
    // None of the three failures closed or replaced the socket, so the next send can use it.
    EXPECT_EQ(client.Binding()->SocketValue(), socket);
    client.SetHost("127.0.0.1");
    client.SetPort(receiver.Port());
    client.SendText("after");
    const auto datagram = receiver.Receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->bytes, "after");
}

TEST_F(UDPClientSend, BroadcastWithoutPermissionIsRefusedByTheKernel)
{
    // With the option off the kernel refuses the send before anything leaves.
    client.SetBroadcastEnabled(false);
    client.SetHost("255.255.255.255");
    try {
        client.SendText("x");
        ADD_FAILURE();
    } catch (const EIdSocketError &error) {
        // The kernel refuses this with code 10013, "Access denied.".
        EXPECT_EQ(error.ErrorCode(), 10013);
        EXPECT_EQ(error.Message(), SocketErrorText(10013, "Access denied."));
    }
}

TEST_F(UDPClientSend, BroadcastOptionFollowsTheProperty)
{
    // While inactive, the value is only stored; SetActive(true) applies it when the socket opens.
    client.SetBroadcastEnabled(true); // inactive: only stored
    EXPECT_EQ(client.Binding(), nullptr);
    client.SetActive(true);
    EXPECT_EQ(broadcastOption(), 1);
    client.SetBroadcastEnabled(false); // active: applied at once
    EXPECT_EQ(broadcastOption(), 0);
    client.SetBroadcastEnabled(true);
    EXPECT_EQ(broadcastOption(), 1);
}

TEST_F(UDPClientSend, ActiveOpensOneSocketAndClosesIt)
{
    client.SetActive(false); // inactive already: nothing happens
    EXPECT_EQ(client.Binding(), nullptr);
    client.SetActive(true);
    const TIdStackSocketHandle socket = client.Binding()->SocketValue();
    // Activating twice keeps the same socket.
    client.SetActive(true);
    EXPECT_EQ(client.Binding()->SocketValue(), socket);
    client.SetActive(false);
    EXPECT_EQ(client.Binding(), nullptr);
    EXPECT_FALSE(client.Active());
}

TEST_F(UDPClientSend, NoDescriptorLeaks)
{
    // The warm-up send and the close mean that whatever a first send opens for good is already
    // counted in `before`, while the client's own socket is not.
    client.SendText("warm-up");
    ASSERT_TRUE(receiver.Receive());
    client.SetActive(false);
    const int before = OpenDescriptorCount();
    for (int i = 0; i < 2000; ++i) {
        client.SendText("x");
        // Every 4th round closes the socket, so the next send must open a fresh one.
        if (i % 4 == 0)
            client.SetActive(false);
        // Every 7th round adds a send that fails the range check.
        if (i % 7 == 0) {
            client.SetPort(-1);
            EXPECT_THROW(client.SendText("x"), ERangeError);
            client.SetPort(receiver.Port());
        }
        // Drains without waiting, so the receiver's queue never fills over the 2000 rounds.
        while (receiver.Receive(0)) {
        }
    }
    client.SetActive(false);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

namespace {

// A stack that takes the destination of each sendto without sending.
class CapturingStack : public TIdStackLinux {
public:
    // Static, so the test can read it without reaching the stack instance; it is -1 until the
    // first capture.
    static inline int lastPort = -1;

protected:
    long WSSendTo(int, const void *, size_t size, int, const sockaddr *to, unsigned) override
    {
        // Only IPv4 destinations reach this in the test, so the address is read as sockaddr_in.
        lastPort = ntohs(reinterpret_cast<const sockaddr_in *>(to)->sin_port);
        // Reporting the full size makes the client treat the datagram as sent.
        return static_cast<long>(size);
    }
};

} // namespace

TEST(UDPClientPortCheck, WholePortRangePassesTheCheck)
{
    auto stack = UseStack<CapturingStack>();
    TIdUDPClient client;
    client.SetHost("127.0.0.1");
    // 0, 1 and 65535 each pass the range check and reach sendto unchanged.
    for (int32_t port : {0, 1, 65535}) {
        client.SetPort(port);
        client.SendText("x");
        EXPECT_EQ(CapturingStack::lastPort, port);
    }
}

TEST(UDPClientStore, StoredActiveClientOpensItsSocketWhenLoaded)
{
    QObject window;
    auto *stored = new TIdUDPClient(&window);
    stored->SetName("IdUDPClient");
    stored->SetBroadcastEnabled(true);
    stored->SetHost("127.0.0.1");
    stored->SetReceiveTimeout(2000);
    stored->SetActive(true);
    const QString text = ComponentStore::Save({stored});
    EXPECT_EQ(text.toStdString(),
              "object IdUDPClient: TIdUDPClient\n"
              "  Active = true\n"
              "  BroadcastEnabled = true\n"
              "  Host = \"127.0.0.1\"\n"
              "  ReceiveTimeout = 2000\n"
              "end\n");

    QObject loadedWindow;
    auto *loaded = LoadStoredComponent<TIdUDPClient>(text, "IdUDPClient", loadedWindow);
    // Loading has finished, and the stored Active = true has opened the socket with broadcast set.
    EXPECT_FALSE(loaded->IsLoading());
    ASSERT_NE(loaded->Binding(), nullptr);
    EXPECT_TRUE(loaded->Binding()->SocketOpen());
    EXPECT_TRUE(loaded->Active());
    EXPECT_EQ(SharedStack()->GetIntSocketOption(loaded->Binding()->SocketValue(), SOL_SOCKET, SO_BROADCAST), 1);
    EXPECT_EQ(loaded->Host(), "127.0.0.1");
    EXPECT_EQ(loaded->ReceiveTimeout(), 2000);
}

TEST(UDPClientStore, IPVersionIsStoredByName)
{
    QObject window;
    auto *stored = new TIdUDPClient(&window);
    stored->SetName("Client6");
    stored->SetIPVersion(Id_IPv6);
    const QString text = ComponentStore::Save({stored});
    // The IP version is saved as its enumerator's name, not as a number.
    EXPECT_TRUE(text.contains("IPVersion = Id_IPv6")) << text.toStdString();
    stored->SetIPVersion(Id_IPv4);
    // Loading the saved text back into the same window restores IPv6 over the IPv4 set afterwards.
    ComponentStore::Load(text, &window);
    EXPECT_EQ(stored->IPVersion(), Id_IPv6);
}

TEST(UDPClientIPv6, SendsOverTheIPv6Loopback)
{
    TIdUDPClient client;
    TIdSocketHandle receiver;
    receiver.SetIPVersion(Id_IPv6);
    try {
        receiver.OpenSocket(SOCK_DGRAM, 0);
        receiver.SetIP("::1");
        receiver.BindLocal();
    } catch (const EIdException &error) {
        // Hosts without ::1 skip the test instead of failing it.
        GTEST_SKIP() << "no IPv6 loopback here: " << error.Message();
    }
    client.SetIPVersion(Id_IPv6);
    // The compressed spelling "0:0::1" is accepted for ::1.
    client.SetHost("0:0::1");
    client.SetPort(receiver.Port());
    client.SendText("six");
    // The version given to SendBytesTo wins over the component's.
    client.SendBytesTo("::1", receiver.Port(), Id_IPv6, TIdBytes{'!'});
    // The binding follows the version passed to SendBytesTo.
    EXPECT_EQ(client.Binding()->IPVersion(), Id_IPv6);

    TIdBytes buffer(16);
    std::string address;
    int32_t port = 0;
    ASSERT_TRUE(receiver.WaitReadable(2000));
    EXPECT_EQ(receiver.ReceiveDatagramFrom(buffer, address, port, Id_IPv6), 3);
    // The receiver reports the sender's address in full uncompressed form.
    EXPECT_EQ(address, "0:0:0:0:0:0:0:1");
    ASSERT_TRUE(receiver.WaitReadable(2000));
    EXPECT_EQ(receiver.ReceiveDatagramFrom(buffer, address, port, Id_IPv6), 1);

    // Names are looked up for IPv6 as well; an unknown one is not found.
    client.SetHost("nonexistent.invalid");
    EXPECT_EQ(MessageOf<EIdSocketError>([&] { client.SendText("x"); }), SocketErrorText(11001, "Host not found."));
}
