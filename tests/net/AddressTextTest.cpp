/*
 * Checks the text forms of IP addresses: which strings count as IPv4, how IPv4 and IPv6 text parse
 * to bytes, and which exception and message each bad input raises. It also checks how bytes print
 * back, how IPv6 text is made canonical and how a host string picks its IP version. Each table
 * test runs every row and names a failing input in quotes.
 */
#include "NetTestSupport.h"

#include "base/Exceptions.h"
#include "net/IdAddressText.h"

TEST(AddressText, IsIPv4Text)
{
    // Per the table, IsIPv4Text accepts a surrounding space, a trailing dot, leading zeros, a '$'
    // or '0x' hexadecimal group and a leading plus. It refuses three or five groups, a group above
    // 255, an empty part and letters.
    const struct {
        const char *text;
        bool accepted;
    } cases[] = {
        {"127.0.0.1", true}, {"1.2.3.4.", true}, {"127.000.000.001", true},
        {" 10.0.0.1", true}, {"$0A.0.0.1", true}, {"0x7F.0.0.1", true}, {"10.0.0.1 ", true},
        {"255.255.255.255", true}, {"0.0.0.0", true},
        {"1.2.3", false}, {"1.2.3.4.5", false}, {"256.1.1.1", false}, {"a.b.c.d", false},
        {"", false}, {"   ", false}, {"1.2.3.4..", false}, {"-1.2.3.4", false}, {"::1", false},
        {"localhost", false}, {"1..2.3", false}, {"0001.2.3.4", true}, {"1.2.3.256", false},
        {"1.2.3.4 .", true}, {"1.2.3.4.x", false}, {"1.2.3.", false}, {"+1.2.3.4", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsIPv4Text(c.text), c.accepted) << '"' << c.text << '"';
}

TEST(AddressText, ParseIPv4)
{
    EXPECT_EQ(ParseAddressText("10.0.0.1", Id_IPv4), (TIdBytes{10, 0, 0, 1}));
    EXPECT_EQ(ParseAddressText("$0A.0.0.1", Id_IPv4), (TIdBytes{10, 0, 0, 1}));
    EXPECT_EQ(ParseAddressText("127.000.000.001", Id_IPv4), (TIdBytes{127, 0, 0, 1}));
    // Parsing stops after four groups, so trailing text is ignored here, even text that IsIPv4Text
    // refuses. A missing fourth group surfaces as an integer error on the empty part, and a group
    // above 255 as a range error.
    EXPECT_EQ(ParseAddressText("1.2.3.4.junk", Id_IPv4), (TIdBytes{1, 2, 3, 4}));
    EXPECT_EQ(ParseAddressText("0001.2.3.255.", Id_IPv4), (TIdBytes{1, 2, 3, 255}));
    EXPECT_EQ(ParseAddressText("1.2.3.4 ", Id_IPv4), (TIdBytes{1, 2, 3, 4}));
    EXPECT_EQ(MessageOf<EConvertError>([] { ParseAddressText("1.x.3.4", Id_IPv4); }), "'x' is not a valid integer value");
    EXPECT_EQ(MessageOf<EConvertError>([] { ParseAddressText("1.2.3", Id_IPv4); }), "'' is not a valid integer value");
    EXPECT_EQ(MessageOf<ERangeError>([] { ParseAddressText("256.1.1.1", Id_IPv4); }), "Range check error");
}

TEST(AddressText, FormatAddressText)
{
    const uint8_t v4[] = {192, 168, 0, 10};
    EXPECT_EQ(FormatAddressText(v4, Id_IPv4), "192.168.0.10");
    uint8_t loopback[16] = {};
    loopback[15] = 1;
    // IPv6 prints as eight uppercase groups without leading zeros and without '::' shortening; for
    // example, bytes 0x02,0x1a become 21A.
    EXPECT_EQ(FormatAddressText(loopback, Id_IPv6), "0:0:0:0:0:0:0:1");
    const uint8_t v6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x1a, 0xab, 0xcd, 0, 0x0f, 0xff, 0xff};
    EXPECT_EQ(FormatAddressText(v6, Id_IPv6), "FE80:0:0:0:21A:ABCD:F:FFFF");
}

TEST(AddressText, CanonicalIPv6Text)
{
    // Invalid input yields empty text rather than an exception. An IPv4 tail becomes two groups:
    // 192.168 gives C0A8, and 1.2 gives 0102 with its zero kept.
    const struct {
        const char *text;
        const char *canonical;
    } cases[] = {
        {"::1", "0:0:0:0:0:0:0:1"},
        {"::", "0:0:0:0:0:0:0:0"},
        {"fe80::1", "FE80:0:0:0:0:0:0:1"},
        {"1::", "1:0:0:0:0:0:0:0"},
        {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
        {"0001:00ab::", "1:AB:0:0:0:0:0:0"},
        {"::ffff:192.168.1.2", "0:0:0:0:0:FFFF:C0A8:0102"},
        {"", ""},
        {"1:2", ""},                 // one colon
        {"1:2:3:4:5:6:7:8:9", ""},   // eight colons
        {"1::2::3", ""},             // a second "::"
        {"12345::", ""},             // group above FFFF
        {"::1.2.3", ""},             // a tail needs three dots
        {"::256.1.1.1", ""},         // tail byte above 255
        {"::a.1.1.1", ""},           // hexadecimal after the first dot
        {"1.2.3.4::", ""},           // dot before the last colon
        {"::g", ""},
        {"127.0.0.1", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CanonicalIPv6Text(c.text), c.canonical) << '"' << c.text << '"';
}

TEST(AddressText, ParseIPv6)
{
    TIdBytes loopback(16, 0);
    loopback[15] = 1;
    EXPECT_EQ(ParseAddressText("::1", Id_IPv6), loopback);
    EXPECT_EQ(MessageOf<EIdInvalidIPv6Address>([] { ParseAddressText("1::2::3", Id_IPv6); }), "1::2::3 is not a valid IPv6 address");
}

TEST(AddressText, UnknownIPVersion)
{
    // A version value that no other case here uses; parsing with it throws EIdIPVersionUnsupported
    // whatever the text.
    const auto other = static_cast<TIdIPVersion>(2);
    EXPECT_EQ(MessageOf<EIdIPVersionUnsupported>([&] { ParseAddressText("1.2.3.4", other); }),
              "The requested IPVersion / Address family is not supported.");
}

TEST(AddressText, IPVersionOfHostText)
{
    // In these rows every host with a colon is IPv6, even with a zone after '%', while names and
    // empty text fall back to IPv4.
    const struct {
        const char *host;
        TIdIPVersion version;
    } cases[] = {
        {"::1", Id_IPv6}, {"::", Id_IPv6}, {"fe80::1%lo", Id_IPv6}, {"::ffff:127.0.0.1", Id_IPv6},
        {"127.0.0.1", Id_IPv4}, {"0.0.0.0", Id_IPv4}, {"localhost", Id_IPv4}, {"", Id_IPv4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IPVersionOfHostText(c.host), c.version) << '"' << c.host << '"';
}
