/*
 * Tests the conversion in both directions between address text plus port and a sockaddr_storage.
 * SocketAddress::Make builds the family that the IP version names, and ReadSocketAddress reads
 * back text and port. The tests also check the order in which Make rejects bad input.
 */
#include "NetTestSupport.h"

#include "base/Exceptions.h"
#include "net/SocketAddress.h"

#include <netinet/in.h>
#include <sys/un.h>

TEST(SocketAddress, BuildsEitherFamilyAndReadsItBack)
{
    const struct {
        const char *text;
        int32_t port;
        TIdIPVersion ipVersion;
        bool emptyMeansAny;
        const char *readBack;
        socklen_t length;
    } cases[] = {
        {"127.0.0.1", 514, Id_IPv4, false, "127.0.0.1", sizeof(sockaddr_in)},
        {"$0A.0.0.1", 0, Id_IPv4, false, "10.0.0.1", sizeof(sockaddr_in)},
        {"::1", 65535, Id_IPv6, false, "0:0:0:0:0:0:0:1", sizeof(sockaddr_in6)},
        {"", 7, Id_IPv4, true, "0.0.0.0", sizeof(sockaddr_in)},
        {"", 7, Id_IPv6, true, "0:0:0:0:0:0:0:0", sizeof(sockaddr_in6)},
    };
    for (const auto &c : cases) {
        const SocketAddress address = SocketAddress::Make(c.text, c.port, c.ipVersion, c.emptyMeansAny);
        EXPECT_EQ(address.length, c.length) << c.text;
        EXPECT_EQ(address.storage.ss_family, c.ipVersion == Id_IPv4 ? AF_INET : AF_INET6) << c.text;
        const std::optional<TIdSocketAddress> readBack = ReadSocketAddress(address.storage);
        ASSERT_TRUE(readBack) << c.text;
        EXPECT_EQ(readBack->address, c.readBack);
        EXPECT_EQ(readBack->port, c.port);
    }
}

TEST(SocketAddress, ChecksVersionThenTextThenPort)
{
    // This value is neither Id_IPv4 nor Id_IPv6, the two versions these cases otherwise use.
    const auto other = static_cast<TIdIPVersion>(2);
    // Each case has more than one fault, and the message shows which check wins. The version is
    // checked before the text, and the text before the port. Empty text without emptyMeansAny
    // fails as integer text. With emptyMeansAny, the port range is the first check that can fail.
    const struct {
        const char *text;
        int32_t port;
        TIdIPVersion ipVersion;
        bool emptyMeansAny;
        std::string message;
    } cases[] = {
        {"x", 65536, other, false, "The requested IPVersion / Address family is not supported."},
        {"1.x.3.4", 65536, Id_IPv4, false, "'x' is not a valid integer value"},
        {"", -1, Id_IPv4, false, "'' is not a valid integer value"},
        {"1::2::3", 65536, Id_IPv6, false, "1::2::3 is not a valid IPv6 address"},
        {"127.0.0.1", 65536, Id_IPv4, false, "Range check error"},
        {"::1", -1, Id_IPv6, false, "Range check error"},
        {"", -1, Id_IPv4, true, "Range check error"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageOf<Exception>([&] { SocketAddress::Make(c.text, c.port, c.ipVersion, c.emptyMeansAny); }),
                  c.message)
            << c.text << " " << c.port;
}

// A storage of the AF_UNIX family gives an empty optional rather than an address.
TEST(SocketAddress, ReadsNothingFromAnotherFamily)
{
    sockaddr_storage local{};
    reinterpret_cast<sockaddr_un &>(local).sun_family = AF_UNIX;
    EXPECT_FALSE(ReadSocketAddress(local));
}
