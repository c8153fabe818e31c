/*
 * Tests the platform stack that components share and the lookups and socket calls made through it.
 * The first TIdComponent creates the stack, StackUsageCount tracks how many components are alive,
 * and the last one to go frees it. UseStack<T>() makes the test's stack a derived class for the
 * returned object's life. Two such classes are used: one records every name passed to the
 * resolver, the other under-reports the bytes sent. Through them the tests see which LookupHost
 * calls reach the resolver and how SendToAddress handles a short send.
 */
#include "tests/support/LoopbackReceiver.h"
#include "NetTestSupport.h"

#include "net/IdComponent.h"
#include "net/IdSocketError.h"
#include "net/IdStackLinux.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// A platform stack that records the names it is asked to look up.
class RecordingStack : public TIdStackLinux {
public:
    // Static, so a test can read it without reaching the stack instance that SharedStack makes. It
    // outlives each test, so every test that checks it clears it first.
    static inline std::vector<std::string> lookups;
    std::string QueryHostAddress(const std::string &name, TIdIPVersion ipVersion) override
    {
        lookups.push_back(name);
        // Records the name, then resolves it as the platform stack does, so results and errors
        // stay real.
        return TIdStackLinux::QueryHostAddress(name, ipVersion);
    }
};

} // namespace

TEST(SharedStack, CreatedByTheFirstComponentAndFreedByTheLast)
{
    // No component is alive when a test starts, so no stack exists yet.
    ASSERT_EQ(SharedStack(), nullptr);
    auto first = std::make_unique<TIdComponent>();
    TIdStack *stack = SharedStack();
    ASSERT_NE(stack, nullptr);
    auto second = std::make_unique<TIdComponent>();
    // A second component shares the stack the first one made instead of creating another, and the
    // count is now 2.
    EXPECT_EQ(SharedStack(), stack);
    EXPECT_EQ(StackUsageCount(), 2);
    // Freeing the first component drops the count to 1, and the stack stays for the second.
    first.reset();
    EXPECT_EQ(SharedStack(), stack);
    second.reset();
    // With the last component gone, the stack is freed.
    EXPECT_EQ(SharedStack(), nullptr);
    EXPECT_EQ(StackUsageCount(), 0);

    // After a full release, a new component builds a fresh stack.
    TIdComponent again;
    EXPECT_NE(SharedStack(), nullptr);
}

TEST(SharedStack, MissingStackClassFailsWithoutLeavingAUser)
{
    ScopedStackClass none{TIdStackClass{}};
    // The component constructor throws. The count and the stack stay as they were, so a failed
    // construction leaves no user to be released.
    EXPECT_EQ(MessageOf<EIdException>([] { TIdComponent component; }), "Stack Class is undefined.");
    EXPECT_EQ(StackUsageCount(), 0);
    EXPECT_EQ(SharedStack(), nullptr);
}

TEST(LocalHostName, CapturedOnceWhenTheStackIsCreated)
{
    {
        // The host name reads "H" for this scope, until Use changes it.
        ScopedHostName hostName{"H"};
        {
            TIdComponent component;
            EXPECT_EQ(SharedStack()->LocalHostName(), "H");
            hostName.Use("renamed");
            // While the stack lives, syslog messages get the name captured when the stack was
            // made, not the renamed one.
            EXPECT_EQ(HostNameForNewSyslogMessage(), "H");
        }
        // Without a stack the name is queried now, and nothing stays behind.
        EXPECT_EQ(HostNameForNewSyslogMessage(), "renamed");
        EXPECT_EQ(SharedStack(), nullptr);
        EXPECT_EQ(StackUsageCount(), 0);
    }
    // Once the scoped name is gone, the value matches a direct query of the real host name.
    EXPECT_EQ(HostNameForNewSyslogMessage(), QueryLocalHostName());
}

TEST(LookupHost, AddressTextsAndLocalhostNeedNoLookup)
{
    auto scoped = UseStack<RecordingStack>();
    RecordingStack::lookups.clear();
    TIdComponent component;
    TIdStack &stack = *SharedStack();
    for (const char *word : {"LOCALHOST", "localhost", "LocalHost"})
        EXPECT_EQ(stack.LookupHost(word, Id_IPv4), "127.0.0.1");
    EXPECT_EQ(stack.LookupHost("127.0.0.1", Id_IPv4), "127.0.0.1");
    // Address texts come back exactly as given: leading zeros, a leading blank and the "$" form
    // are all kept.
    EXPECT_EQ(stack.LookupHost("127.000.000.001", Id_IPv4), "127.000.000.001");
    EXPECT_EQ(stack.LookupHost(" 10.0.0.1", Id_IPv4), " 10.0.0.1");
    EXPECT_EQ(stack.LookupHost("$0A.0.0.1", Id_IPv4), "$0A.0.0.1");
    // IPv6 text comes back in the full eight-group form.
    EXPECT_EQ(stack.LookupHost("::1", Id_IPv6), "0:0:0:0:0:0:0:1");
    // None of these calls reached QueryHostAddress.
    EXPECT_TRUE(RecordingStack::lookups.empty());
}

TEST(LookupHost, NamesAreLookedUpEveryTime)
{
    auto scoped = UseStack<RecordingStack>();
    RecordingStack::lookups.clear();
    TIdComponent component;
    TIdStack &stack = *SharedStack();
    // The word with a blank or a dot is a name for the platform resolver.
    for (const char *name : {" localhost", "localhost."})
        EXPECT_THROW(stack.LookupHost(name, Id_IPv4), EIdSocketError);
    // Nothing is cached: each call resolves again, so the same failing name is recorded twice.
    EXPECT_THROW(stack.LookupHost("nonexistent.invalid", Id_IPv4), EIdSocketError);
    EXPECT_THROW(stack.LookupHost("nonexistent.invalid", Id_IPv4), EIdSocketError);
    EXPECT_EQ(RecordingStack::lookups, (std::vector<std::string>{" localhost", "localhost.", "nonexistent.invalid", "nonexistent.invalid"}));
}

TEST(LookupHost, FailuresCarryTheHostNotFoundCode)
{
    // Uses the default stack, with no recording.
    TIdComponent component;
    TIdStack &stack = *SharedStack();
    // nonexistent.invalid fails fast: no name server knows .invalid; the
    // empty name and an IPv6 text looked up as IPv4 are refused at once.
    for (const std::string &host : {std::string("nonexistent.invalid"), std::string(), std::string("::1"), std::string("256.1.1.1"),
                                   std::string("localhost\0.example", 17)}) {
        try {
            // The empty name, IPv6 text asked for as IPv4, an octet of 256, and a name with a NUL
            // inside (a length of 17 keeps the NUL) all fail. Each one fails with the same code
            // and text as a name nobody knows.
            stack.LookupHost(host, Id_IPv4);
            ADD_FAILURE() << '"' << host << "\" resolved";
        } catch (const EIdSocketError &error) {
            EXPECT_EQ(error.ErrorCode(), 11001) << '"' << host << '"';
            EXPECT_EQ(error.Message(), SocketErrorText(11001, "Host not found."));
        }
    }
    try {
        // An IPv6 lookup of an unknown name carries the same code.
        stack.LookupHost("nonexistent.invalid", Id_IPv6);
        ADD_FAILURE();
    } catch (const EIdSocketError &error) {
        EXPECT_EQ(error.ErrorCode(), 11001);
    }
}

TEST(StackSockets, SocketOptionAndNames)
{
    TIdComponent component;
    TIdStack &stack = *SharedStack();
    const TIdStackSocketHandle s = stack.CreateSocketHandle(SOCK_DGRAM, 0, false, Id_IPv4);
    stack.SetIntSocketOption(s, SOL_SOCKET, SO_BROADCAST, 1);
    // The option reads back as it was set, both on and off.
    EXPECT_EQ(stack.GetIntSocketOption(s, SOL_SOCKET, SO_BROADCAST), 1);
    stack.SetIntSocketOption(s, SOL_SOCKET, SO_BROADCAST, 0);
    EXPECT_EQ(stack.GetIntSocketOption(s, SOL_SOCKET, SO_BROADCAST), 0);
    // Port 0 lets the system pick a port, and QuerySocketName reports the one it chose, hence
    // greater than 0.
    stack.BindSocket(s, "127.0.0.1", Id_IPv4, 0);
    const TIdSocketAddress local = stack.QuerySocketName(s);
    EXPECT_EQ(local.address, "127.0.0.1");
    EXPECT_GT(local.port, 0);
    // An unconnected datagram socket has no peer, so QueryPeerName throws.
    EXPECT_THROW(stack.QueryPeerName(s), EIdSocketError);
    stack.CloseSocketHandle(s);

    // An open descriptor that is not a socket.
    const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // A socket call on a non-socket raises EIdNotASocket with the text for 10038.
    EXPECT_EQ(MessageOf<EIdNotASocket>([&] { stack.SetIntSocketOption(file, SOL_SOCKET, SO_BROADCAST, 1); }),
              SocketErrorText(10038, "Socket operation on non-socket."));
    ::close(file);
}

namespace {

// A stack whose sendto reports one byte fewer than it was given.
class ShortSendStack : public TIdStackLinux {
protected:
    long WSSendTo(int socket, const void *data, size_t size, int flags, const sockaddr *to, unsigned toLength) override
    {
        const long sent = TIdStackLinux::WSSendTo(socket, data, size, flags, to, toLength);
        // Errors and zero pass through unchanged. Any positive count is reported one lower, e.g. 3
        // bytes sent are reported as 2.
        return sent > 0 ? sent - 1 : sent;
    }
};

} // namespace

TEST(StackSockets, ShortSendIsNotAllBytesSent)
{
    auto scoped = UseStack<ShortSendStack>();
    TIdComponent component;
    // The receiver gives the test a loopback port to send to.
    LoopbackReceiver receiver;
    TIdStack &stack = *SharedStack();
    const TIdStackSocketHandle s = stack.CreateSocketHandle(SOCK_DGRAM, 0, false, Id_IPv4);
    // Three bytes are given and two are reported, so SendToAddress throws instead of returning.
    EXPECT_EQ(MessageOf<EIdNotAllBytesSent>([&] { stack.SendToAddress(s, TIdBytes{1, 2, 3}, 0, "127.0.0.1", receiver.Port(), Id_IPv4); }), "Not all bytes sent.");
    stack.CloseSocketHandle(s);
}
