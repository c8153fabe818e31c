#include "net/IPVersionChoice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A resolver of the test's own: which names have which families, and which
// names were asked.
struct FakeResolver {
    std::vector<std::string> asked;

    NameFamilyLookup Lookup()
    {
        return [this](const std::string &name) {
            asked.push_back(name);
            if (name == "v4only.test")
                return NameFamilies{true, false};
            if (name == "v6only.test")
                return NameFamilies{false, true};
            if (name == "both.test")
                return NameFamilies{true, true};
            return NameFamilies{}; // unknown
        };
    }
};

// Whether /etc/hosts names host on a line of its own with only the given
// address, so that looking it up never leaves the machine.
bool HostsFileHas(const std::string &address, const std::string &host)
{
    std::ifstream hosts("/etc/hosts");
    std::string line;
    while (std::getline(hosts, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string first, word;
        words >> first;
        while (words >> word) {
            if (word == host && first == address)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(IPVersionChoice, AutomaticChoiceForHostTexts)
{
    const struct {
        std::string host;
        TIdIPVersion expected;
        bool looksUp;
    } cases[] = {
        {"127.0.0.1", Id_IPv4, false},
        {"127.000.000.001", Id_IPv4, false}, // what the datagram client takes as an address
        {"1.2.3.4.", Id_IPv4, false},
        {"LOCALHOST", Id_IPv4, false},
        {"localhost", Id_IPv4, false},
        {"", Id_IPv4, false},
        {"::1", Id_IPv6, false},
        {"fe80::1", Id_IPv6, false},
        {"not:an:address", Id_IPv6, false}, // a colon means IPv6, as always
        {"v4only.test", Id_IPv4, true},
        {"v6only.test", Id_IPv6, true},
        {"both.test", Id_IPv4, true},
        {"unknown.invalid", Id_IPv4, true}, // the send that follows reports the lookup error
        {"localhost.", Id_IPv4, true},
    };
    for (const auto &c : cases) {
        FakeResolver resolver;
        EXPECT_EQ(ChooseIPVersion(c.host, IPVersionChoice::Automatic, resolver.Lookup()), c.expected) << c.host;
        EXPECT_EQ(resolver.asked.size(), c.looksUp ? 1u : 0u) << c.host;
    }
}

TEST(IPVersionChoice, ForcedChoiceWinsWithoutLookup)
{
    for (const std::string host : {"127.0.0.1", "::1", "v6only.test", "v4only.test", "localhost"}) {
        FakeResolver resolver;
        EXPECT_EQ(ChooseIPVersion(host, IPVersionChoice::IPv4, resolver.Lookup()), Id_IPv4) << host;
        EXPECT_EQ(ChooseIPVersion(host, IPVersionChoice::IPv6, resolver.Lookup()), Id_IPv6) << host;
        EXPECT_TRUE(resolver.asked.empty()) << host;
    }
}

TEST(IPVersionChoice, SystemResolverForLocalNames)
{
    // Only names the hosts file answers, so nothing is asked of a name server.
    if (HostsFileHas("127.0.0.1", "localhost")) {
        const NameFamilies families = LookupNameFamilies("localhost");
        EXPECT_TRUE(families.ipv4);
    }
    if (!HostsFileHas("::1", "ip6-localhost") || HostsFileHas("127.0.0.1", "ip6-localhost"))
        GTEST_SKIP() << "/etc/hosts has no IPv6-only name ip6-localhost";
    const NameFamilies families = LookupNameFamilies("ip6-localhost");
    EXPECT_TRUE(families.ipv6);
    EXPECT_FALSE(families.ipv4);
    EXPECT_EQ(ChooseIPVersion("ip6-localhost"), Id_IPv6);
}

TEST(IPVersionChoice, SystemResolverFindsNothingForInvalidNames)
{
    // ".invalid" never resolves; the lookup is bounded by the test's resolver options.
    const NameFamilies families = LookupNameFamilies("no-such-host.invalid");
    EXPECT_FALSE(families.ipv4);
    EXPECT_FALSE(families.ipv6);
    EXPECT_FALSE(LookupNameFamilies("").ipv4);
    EXPECT_FALSE(LookupNameFamilies(std::string("local\0host", 10)).ipv4);
}
