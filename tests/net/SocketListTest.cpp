#include "tests/support/LoopbackAddress.h"
#include "tests/support/LoopbackReceiver.h"
#include "NetTestSupport.h"

#include "net/IdSocketList.h"

#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(SocketList, HoldsAtMost64Sockets)
{
    TIdSocketList list;
    for (int i = 0; i < 64; ++i)
        list.Add(1000 + i);
    EXPECT_EQ(list.Count(), 64);
    EXPECT_EQ(MessageOf<EIdStackSetSizeExceeded>([&] { list.Add(2000); }), "Set Size Exceeded.");
    EXPECT_EQ(list.Item(63), 1063);
    EXPECT_EQ(MessageOf<EIdStackSetSizeExceeded>([&] { list.Item(64); }), "Set Size Exceeded.");
    EXPECT_THROW(list.Item(-1), EIdStackSetSizeExceeded);
    list.Remove(1000);
    EXPECT_FALSE(list.Contains(1000));
    list.Add(2000);
    EXPECT_EQ(list.Count(), 64);
}

TEST(SocketList, WaitsOnSocketNumbersAbove1023)
{
    // A socket number beyond select's fixed set size must still be watched
    // correctly (and without writing outside any set).
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 1600) {
        if (limit.rlim_max < 1600)
            GTEST_SKIP() << "the descriptor limit is below 1600";
        limit.rlim_cur = 1600;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    LoopbackReceiver sender;
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int high = ::fcntl(s, F_DUPFD_CLOEXEC, 1500);
    ::close(s);
    ASSERT_GE(high, 1500);

    TIdSocketList list;
    list.Add(high);
    EXPECT_FALSE(list.WaitAnyReadable(0));

    // Make it readable: bind it to loopback and send to it.
    sockaddr_storage address;
    const socklen_t length = LoopbackAddress(false, 0, address);
    ASSERT_EQ(::bind(high, reinterpret_cast<sockaddr *>(&address), length), 0);
    sender.SendTo(PortOf(high), "x");
    EXPECT_TRUE(list.WaitAnyReadable(2000));
    EXPECT_EQ(list.Count(), 1); // the wait did not change the list
    ::close(high);
}

TEST(SocketList, WaitTimesOut)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    TIdSocketList list;
    list.Add(s);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(list.WaitAnyReadable(50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    ::close(s);
}

TEST(SocketList, WaitOnADescriptorThatIsNoLongerOpenRaisesBadFileNumber)
{
    // A receive loop without a limit would spin if this answered "nothing
    // arrived": it must fail as a failed select does.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    TIdSocketList list;
    list.Add(s);
    ::close(s);
    for (int32_t timeout : {0, 50, -2}) {
        SCOPED_TRACE(timeout);
        EXPECT_EQ(MessageOf<EIdSocketError>([&] { list.WaitAnyReadable(timeout); }),
                  SocketErrorText(10009, "Bad file number."));
    }
}

TEST(SocketList, ANegativeTimeoutOtherThanNoLimitIsAnInvalidArgument)
{
    // Made readable first, so a wait that ignored the bad timeout would
    // return at once instead of hanging the test.
    const LoopbackSocket readable;
    LoopbackReceiver sender;
    sender.SendTo(readable.Port(), "x");
    TIdSocketList list;
    list.Add(readable.Handle());
    EXPECT_TRUE(list.WaitAnyReadable(2000));
    for (int32_t timeout : {-1, -3, -7, -1000, INT32_MIN}) {
        SCOPED_TRACE(timeout);
        EXPECT_EQ(MessageOf<EIdSocketError>([&] { list.WaitAnyReadable(timeout); }),
                  SocketErrorText(10022, "Invalid argument."));
    }
    EXPECT_TRUE(list.WaitAnyReadable(-2)); // no limit, and something is there
}
