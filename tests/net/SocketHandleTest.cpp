/*
 * Tests TIdSocketHandle on top of RecordingStack, which ScopedStackClass installs as the default
 * stack class for each test and restores afterwards. RecordingStack keeps the real Linux behaviour
 * but records every close and bind in static members that SetUp clears, and it can refuse every
 * bind. The tests cover open and close order, fixing the IP version while open, the port choices
 * of BindLocal, copying and resetting addresses, and real datagram traffic over loopback.
 */
#include "tests/support/LoopbackReceiver.h"
#include "NetTestSupport.h"

#include "base/Exceptions.h"
#include "net/IdSocketHandle.h"
#include "net/IdSocketError.h"
#include "net/IdStackLinux.h"

#include <sys/socket.h>

#include <vector>

namespace {

// A platform stack that records closes and binds; binds can be made to fail.
class RecordingStack : public TIdStackLinux {
public:
    // The members are static, so whichever instance the stack factory creates records into the
    // same place.
    static inline std::vector<TIdStackSocketHandle> closed;
    static inline std::vector<int32_t> boundPorts;
    static inline bool refuseBinds = false;

    // Records first and then delegates, so the real descriptor is still closed.
    void CloseSocketHandle(TIdStackSocketHandle socket) override
    {
        closed.push_back(socket);
        TIdStackLinux::CloseSocketHandle(socket);
    }
    // The port is recorded before any refusal, so refused attempts still show up in boundPorts. A
    // refusal raises code 10048 without calling the real bind.
    void BindSocket(TIdStackSocketHandle socket, const std::string &address, TIdIPVersion ipVersion, int32_t port) override
    {
        boundPorts.push_back(port);
        if (refuseBinds)
            RaiseSocketErrorCode(10048);
        TIdStackLinux::BindSocket(socket, address, ipVersion, port);
    }
};

class SocketHandle : public ::testing::Test {
protected:
    // Declared before binding so the stack class is installed before the handle is built. Members
    // are destroyed in reverse order, so binding goes while RecordingStack is still the default.
    ScopedStackClass stackClass = UseStack<RecordingStack>();
    TIdSocketHandle binding;

    // Runs after the members are built and clears what earlier tests recorded.
    void SetUp() override
    {
        RecordingStack::closed.clear();
        RecordingStack::boundPorts.clear();
        RecordingStack::refuseBinds = false;
    }
};

} // namespace

TEST_F(SocketHandle, StartsClosedWithEmptyAddresses)
{
    EXPECT_FALSE(binding.SocketOpen());
    EXPECT_EQ(binding.SocketValue(), IdInvalidSocket);
    EXPECT_EQ(binding.ReadWatchSet(), nullptr);
    EXPECT_EQ(binding.IP(), "");
    EXPECT_EQ(binding.Port(), 0);
    EXPECT_EQ(binding.IPVersion(), Id_IPv4);
}

// A second OpenSocket closes the first socket through the stack before it opens a new one. The
// repeated CloseSocketNow adds no second close of the same socket, and closing drops the watch
// set.
TEST_F(SocketHandle, OpeningAgainClosesTheOldSocketFirst)
{
    binding.OpenSocket(SOCK_DGRAM, 0);
    const TIdStackSocketHandle first = binding.SocketValue();
    ASSERT_NE(binding.ReadWatchSet(), nullptr);
    EXPECT_TRUE(binding.ReadWatchSet()->Contains(first));
    binding.OpenSocket(SOCK_DGRAM, 0);
    EXPECT_EQ(RecordingStack::closed, (std::vector<TIdStackSocketHandle>{first}));
    EXPECT_TRUE(binding.SocketOpen());

    const TIdStackSocketHandle second = binding.SocketValue();
    binding.CloseSocketNow();
    binding.CloseSocketNow();
    EXPECT_EQ(RecordingStack::closed, (std::vector<TIdStackSocketHandle>{first, second}));
    EXPECT_EQ(binding.ReadWatchSet(), nullptr);
}

// Setting the version the socket already has is allowed while it is open. Changing it raises until
// the socket is closed.
TEST_F(SocketHandle, IPVersionIsFixedWhileOpen)
{
    binding.OpenSocket(SOCK_DGRAM, 0);
    binding.SetIPVersion(Id_IPv4);
    EXPECT_EQ(MessageOf<EIdCannotSetIPVersionWhenConnected>([&] { binding.SetIPVersion(Id_IPv6); }), "Cannot change IPVersion when connected");
    binding.CloseSocketNow();
    binding.SetIPVersion(Id_IPv6);
    EXPECT_EQ(binding.IPVersion(), Id_IPv6);
}

// With only the minimum set there is no range, so BindLocal binds port 0 once, and Port returns
// the platform's choice.
TEST_F(SocketHandle, BindLocalToAnyPortTakesThePlatformsChoice)
{
    binding.OpenSocket(SOCK_DGRAM, 0);
    binding.SetIP("127.0.0.1");
    binding.SetClientPortMin(5000); // one end alone is no range
    binding.BindLocal();
    EXPECT_EQ(RecordingStack::boundPorts, (std::vector<int32_t>{0}));
    EXPECT_GT(binding.Port(), 0);
    EXPECT_EQ(binding.IP(), "127.0.0.1");
}

// With every bind refused, the range 5000–5002 is tried from 5002 down to 5000. Port is left at
// 5000, the last port tried.
TEST_F(SocketHandle, BindLocalTriesTheRangeFromTheTop)
{
    RecordingStack::refuseBinds = true;
    binding.OpenSocket(SOCK_DGRAM, 0);
    binding.SetClientPortMin(5000);
    binding.SetClientPortMax(5002);
    EXPECT_EQ(MessageOf<EIdCanNotBindPortInRange>([&] { binding.BindLocal(); }), "Can not bind in port range (5000 - 5002)");
    EXPECT_EQ(RecordingStack::boundPorts, (std::vector<int32_t>{5002, 5001, 5000}));
    EXPECT_EQ(binding.Port(), 5000);
}

// A minimum above the maximum is rejected before any bind is attempted.
TEST_F(SocketHandle, BindLocalRefusesAReversedRange)
{
    binding.OpenSocket(SOCK_DGRAM, 0);
    binding.SetClientPortMin(6000);
    binding.SetClientPortMax(5000);
    EXPECT_EQ(MessageOf<EIdInvalidPortRange>([&] { binding.BindLocal(); }), "Invalid Port Range (6000 - 5000)");
    EXPECT_TRUE(RecordingStack::boundPorts.empty());
}

// holder keeps the port bound, so the real bind fails with the address already in use.
TEST_F(SocketHandle, BindLocalToAPortInUse)
{
    LoopbackReceiver holder;
    binding.OpenSocket(SOCK_DGRAM, 0);
    binding.SetIP("127.0.0.1");
    binding.SetPort(holder.Port());
    EXPECT_EQ(MessageOf<EIdCouldNotBindSocket>([&] { binding.BindLocal(); }), "Could not bind socket. Address and port are already in use.");
}

// With no socket, WaitReadable raises EIdConnClosedGracefully. An open socket with nothing waiting
// and timeout 0 returns false at once.
TEST_F(SocketHandle, WaitReadableNeedsASocket)
{
    EXPECT_EQ(MessageOf<EIdConnClosedGracefully>([&] { binding.WaitReadable(0); }), "Connection Closed Gracefully.");
    binding.OpenSocket(SOCK_DGRAM, 0);
    EXPECT_FALSE(binding.WaitReadable(0));
}

// The setters do not check that the address matches the version. ResetAddresses(false) clears the
// peer and sets the version back to IPv4 but keeps the local address, and ResetAddresses(true)
// clears that too.
TEST_F(SocketHandle, AddressesResetAndCopy)
{
    binding.SetLocalAddress("127.0.0.1", 1234, Id_IPv6);
    binding.SetPeerAddress("::1", 99, Id_IPv6);
    TIdSocketHandle copy;
    copy.CopySettingsFrom(binding);
    EXPECT_EQ(copy.IP(), "127.0.0.1");
    EXPECT_EQ(copy.Port(), 1234);
    EXPECT_EQ(copy.RemoteAddress(), "::1");
    EXPECT_EQ(copy.RemotePort(), 99);
    EXPECT_EQ(copy.IPVersion(), Id_IPv6);

    binding.ResetAddresses(false);
    EXPECT_EQ(binding.IP(), "127.0.0.1");
    EXPECT_EQ(binding.Port(), 1234);
    EXPECT_EQ(binding.RemoteAddress(), "");
    EXPECT_EQ(binding.RemotePort(), 0);
    EXPECT_EQ(binding.IPVersion(), Id_IPv4);
    binding.ResetAddresses(true);
    EXPECT_EQ(binding.IP(), "");
    EXPECT_EQ(binding.Port(), 0);
}

// ConnectSocket fills in the local IP and the port chosen for it. Of the four bytes, offset 1
// sends the three "bcd", and offset 0 with length 2 sends "ab". An offset of 5, or offset 1 with
// length 4, goes past the end and raises ERangeError.
TEST_F(SocketHandle, ConnectedSendAndReceive)
{
    LoopbackReceiver peer;
    binding.OpenSocket(SOCK_DGRAM, 0);
    binding.SetPeerAddress("127.0.0.1", peer.Port(), Id_IPv4);
    binding.ConnectSocket();
    EXPECT_EQ(binding.IP(), "127.0.0.1");
    EXPECT_GT(binding.Port(), 0);

    const TIdBytes bytes{'a', 'b', 'c', 'd'};
    EXPECT_EQ(binding.SendDatagram(bytes, 1), 3);
    EXPECT_EQ(binding.SendDatagram(bytes, 0, 2), 2);
    EXPECT_THROW(binding.SendDatagram(bytes, 5), ERangeError);
    EXPECT_THROW(binding.SendDatagram(bytes, 1, 4), ERangeError);
    ASSERT_EQ(peer.Receive()->bytes, "bcd");
    ASSERT_EQ(peer.Receive()->bytes, "ab");

    peer.SendTo(binding.Port(), "reply");
    ASSERT_TRUE(binding.WaitReadable(2000));
    TIdBytes buffer(10);
    EXPECT_EQ(binding.ReceiveDatagram(buffer), 5);
}

// Any EIdException while setting up IPv6 skips the test. The bound IP reads back in full
// uncompressed form, and ReceiveDatagramFrom reports the sender in the same form.
TEST_F(SocketHandle, IPv6LoopbackRoundTrip)
{
    binding.SetIPVersion(Id_IPv6);
    try {
        binding.OpenSocket(SOCK_DGRAM, 0);
        binding.SetIP("::1");
        binding.BindLocal();
    } catch (const EIdException &error) {
        GTEST_SKIP() << "no IPv6 loopback here: " << error.Message();
    }
    EXPECT_EQ(binding.IP(), "0:0:0:0:0:0:0:1");
    TIdSocketHandle sender;
    sender.SetIPVersion(Id_IPv6);
    sender.OpenSocket(SOCK_DGRAM, 0);
    EXPECT_EQ(sender.SendDatagramTo("::1", binding.Port(), TIdBytes{'6'}, Id_IPv6), 1);
    ASSERT_TRUE(binding.WaitReadable(2000));
    TIdBytes buffer(10);
    std::string address;
    int32_t port = 0;
    EXPECT_EQ(binding.ReceiveDatagramFrom(buffer, address, port, Id_IPv6), 1);
    EXPECT_EQ(address, "0:0:0:0:0:0:0:1");
    EXPECT_GT(port, 0);
}
