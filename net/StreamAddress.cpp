#include "net/StreamAddress.h"

#include "base/Exceptions.h"
#include "net/IdAddressText.h"
#include "net/IdSocketError.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

// Holds the shared stack while a lookup runs, as a network component does.
class StackUse {
public:
    StackUse() { AcquireStack(); }
    ~StackUse() { ReleaseStack(); }
    StackUse(const StackUse &) = delete;
    StackUse &operator=(const StackUse &) = delete;
};

StreamAddress MakeAddress(const std::string &addressText, bool emptyMeansAny, int32_t port, TIdIPVersion ipVersion)
{
    if (ipVersion != Id_IPv4 && ipVersion != Id_IPv6)
        RaiseIPVersionUnsupported();
    StreamAddress result;
    result.ipVersion = ipVersion;
    uint8_t *bytes = nullptr;
    if (ipVersion == Id_IPv4) {
        auto *in = reinterpret_cast<sockaddr_in *>(&result.storage);
        in->sin_family = AF_INET;
        bytes = reinterpret_cast<uint8_t *>(&in->sin_addr);
        result.length = sizeof(sockaddr_in);
    } else {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&result.storage);
        in6->sin6_family = AF_INET6;
        bytes = reinterpret_cast<uint8_t *>(&in6->sin6_addr);
        result.length = sizeof(sockaddr_in6);
    }
    if (!(emptyMeansAny && addressText.empty()))
        ParseAddressText(addressText, ipVersion, bytes);
    // Compared as unsigned, so negative ports fail too.
    if (static_cast<uint32_t>(port) > static_cast<uint32_t>(IdPortMax))
        throw ERangeError();
    const uint16_t networkPort = htons(static_cast<uint16_t>(port));
    if (ipVersion == Id_IPv4)
        reinterpret_cast<sockaddr_in *>(&result.storage)->sin_port = networkPort;
    else
        reinterpret_cast<sockaddr_in6 *>(&result.storage)->sin6_port = networkPort;
    return result;
}

} // namespace

std::string StreamAddress::NumericText() const
{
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
        StackUse use;
        address = SharedStack()->LookupHost(host, ipVersion);
    }
    return MakeAddress(address, false, port, ipVersion);
}

StreamAddress LocalStreamAddress(const std::string &address, int32_t port, TIdIPVersion ipVersion)
{
    return MakeAddress(address, true, port, ipVersion);
}

std::string EndpointText(const std::string &host, int32_t port)
{
    const bool bracket = IPVersionOfHostText(host) == Id_IPv6;
    return (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

TIdSocketAddress SocketAddressOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET) {
        const auto &in = reinterpret_cast<const sockaddr_in &>(address);
        return {FormatAddressText(reinterpret_cast<const uint8_t *>(&in.sin_addr), Id_IPv4), ntohs(in.sin_port)};
    }
    if (address.ss_family == AF_INET6) {
        const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(address);
        return {FormatAddressText(reinterpret_cast<const uint8_t *>(&in6.sin6_addr), Id_IPv6), ntohs(in6.sin6_port)};
    }
    return {};
}
