/*
 * Turns host texts into stream socket addresses, with a lookup for names or none for a local
 * listening address, then formats endpoints and peer addresses back into text. SocketAddress does
 * the parsing and port checks.
 */
#include "net/StreamAddress.h"

#include "net/IdAddressText.h"
#include "net/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

StreamAddress MakeAddress(const std::string &addressText, bool emptyMeansAny, int32_t port, TIdIPVersion ipVersion)
{
    const SocketAddress address = SocketAddress::Make(addressText, port, ipVersion, emptyMeansAny);
    StreamAddress result;
    result.storage = address.storage;
    result.length = address.length;
    result.ipVersion = ipVersion;
    return result;
}

} // namespace

std::string StreamAddress::NumericText() const
{
    // Zeroed, so a family other than IPv4 or IPv6 returns an empty text.
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(&storage)->sin_addr, text, sizeof text);
    else if (storage.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_addr, text, sizeof text);
    return text;
}

StreamAddress ResolveStreamAddress(const std::string &host, int32_t port, TIdIPVersion ipVersion)
{
    std::string address;
    {
        // Held while the lookup runs, as a network component holds it.
        SharedStackUse use;
        address = SharedStack()->LookupHost(host, ipVersion);
    }
    // A resolved address is never taken as the any address.
    return MakeAddress(address, false, port, ipVersion);
}

StreamAddress LocalStreamAddress(const std::string &address, int32_t port, TIdIPVersion ipVersion)
{
    // An empty text here means listening on every address of the version.
    return MakeAddress(address, true, port, ipVersion);
}

std::string EndpointText(const std::string &host, int32_t port)
{
    const bool bracket = IPVersionOfHostText(host) == Id_IPv6;
    return (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

TIdSocketAddress SocketAddressOf(const sockaddr_storage &address)
{
    // An unknown family yields a default-constructed address.
    return ReadSocketAddress(address).value_or(TIdSocketAddress{});
}
