// Binding a UDP client to a local address for receiving: the family follows
// the address, port 0 gets a free port, and the result names where the
// socket really is.

#include "tests/support/LoopbackAddress.h"
#include "tests/support/LoopbackReceiver.h"
#include "NetTestSupport.h"

#include "net/IdAddressText.h"
#include "net/IdUDPClient.h"
#include "net/LocalBinding.h"

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sends one datagram to [::1]:port from a socket of its own.
void SendToIPv6Loopback(int32_t port, const std::string &bytes)
{
    // The socket is never bound, so the kernel picks the source port when sending. The sendto
    // result is not checked, and a lost datagram shows up as a failed text check on the receiving
    // side.
    const int socket = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(static_cast<uint16_t>(port));
    ::sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::close(socket);
}

// Reads one datagram of at most 100 bytes, passing 2000 as the wait. std::max turns a negative
// length into an empty string instead of a reversed iterator range.
std::string ReceiveText(TIdUDPClient &client, std::string &sender)
{
    TIdBytes buffer(100);
    int32_t senderPort = 0;
    const int32_t length = client.ReceiveBytesFrom(buffer, sender, senderPort, 2000);
    return std::string(buffer.begin(), buffer.begin() + std::max(length, 0));
}

// Port 0 asks the platform for a free port, and the returned port is where the socket really is,
// as the loopback datagram reaching it shows.
TEST(LocalBinding, PortZeroGetsAFreePortWhereDatagramsArrive)
{
    TIdUDPClient client;
    const TIdSocketAddress bound = BindToLocalAddress(client, "127.0.0.1", 0);
    EXPECT_EQ(bound.address, "127.0.0.1");
    ASSERT_GT(bound.port, 0);
    EXPECT_EQ(client.IPVersion(), Id_IPv4);

    LoopbackReceiver peer;
    peer.SendTo(bound.port, "v4");
    std::string sender;
    EXPECT_EQ(ReceiveText(client, sender), "v4");
    EXPECT_EQ(sender, "127.0.0.1");
}

// The bound address is checked only by family, since its text form need not equal "::1". The
// sender is only checked for being non-empty.
TEST(LocalBinding, AnIPv6AddressBindsAnIPv6Socket)
{
    if (!HasIPv6Loopback())
        GTEST_SKIP() << "no IPv6 loopback here";
    TIdUDPClient client;
    const TIdSocketAddress bound = BindToLocalAddress(client, "::1", 0);
    EXPECT_EQ(client.IPVersion(), Id_IPv6);
    EXPECT_EQ(IPVersionOfHostText(bound.address), Id_IPv6);
    ASSERT_GT(bound.port, 0);

    SendToIPv6Loopback(bound.port, "v6");
    std::string sender;
    EXPECT_EQ(ReceiveText(client, sender), "v6");
    EXPECT_FALSE(sender.empty());
}

// first keeps its port bound for the whole test, so binding second to the same address and port
// must throw EIdCouldNotBindSocket.
TEST(LocalBinding, APortInUseIsRefused)
{
    TIdUDPClient first;
    const TIdSocketAddress bound = BindToLocalAddress(first, "127.0.0.1", 0);
    TIdUDPClient second;
    EXPECT_THROW(BindToLocalAddress(second, "127.0.0.1", bound.port), EIdCouldNotBindSocket);
}

} // namespace
