/*
 * Picks the IP version for a host text. A forced choice wins, then the form of the text itself,
 * and only a name that is left is looked up to see which address families the resolver has for it.
 */
#include "net/IPVersionChoice.h"

#include "net/IdAddressText.h"

#include <memory>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

NameFamilies LookupNameFamilies(const std::string &name)
{
    NameFamilies families;
    // A NUL inside the name would cut it short in c_str(), so such a name gets no lookup.
    if (name.empty() || name.find('\0') != std::string::npos)
        return families;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
        return families;
    // Frees the result list on every way out of the function.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> release(found, &::freeaddrinfo);
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        families.ipv4 = families.ipv4 || entry->ai_family == AF_INET;
        families.ipv6 = families.ipv6 || entry->ai_family == AF_INET6;
    }
    return families;
}

TIdIPVersion ChooseIPVersion(const std::string &host, IPVersionChoice choice, const NameFamilyLookup &lookup)
{
    if (choice == IPVersionChoice::IPv4)
        return Id_IPv4;
    if (choice == IPVersionChoice::IPv6)
        return Id_IPv6;
    if (IPVersionOfHostText(host) == Id_IPv6)
        return Id_IPv6;
    // The texts the IPv4 lookup answers without a resolver.
    if (host.empty() || (host.size() == 9 && strncasecmp(host.data(), "LOCALHOST", 9) == 0) || IsIPv4Text(host))
        return Id_IPv4;
    const NameFamilies families = lookup(host);
    // A failed lookup leaves both flags false, which gives IPv4.
    return families.ipv6 && !families.ipv4 ? Id_IPv6 : Id_IPv4;
}
