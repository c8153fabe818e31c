#include "net/UdpDestination.h"

#include "base/Exceptions.h"
#include "net/IdAddressText.h"
#include "net/IdStack.h"

#include <arpa/inet.h>
#include <netinet/in.h>

UdpDestination UdpDestination::Resolve(TIdStack &stack, const std::string &host, int32_t port, TIdIPVersion ipVersion)
{
    const std::string addressText = stack.LookupHost(host, ipVersion);
    UdpDestination destination;
    if (ipVersion == Id_IPv6) {
        auto &in6 = reinterpret_cast<sockaddr_in6 &>(destination.address);
        ParseAddressText(addressText, Id_IPv6, reinterpret_cast<uint8_t *>(&in6.sin6_addr));
        in6.sin6_family = AF_INET6;
        destination.length = sizeof(sockaddr_in6);
    } else {
        auto &in = reinterpret_cast<sockaddr_in &>(destination.address);
        ParseAddressText(addressText, Id_IPv4, reinterpret_cast<uint8_t *>(&in.sin_addr));
        in.sin_family = AF_INET;
        destination.length = sizeof(sockaddr_in);
    }
    if (static_cast<uint32_t>(port) > static_cast<uint32_t>(IdPortMax))
        throw ERangeError();
    // The port sits at the same place in both address layouts.
    reinterpret_cast<sockaddr_in &>(destination.address).sin_port = htons(static_cast<uint16_t>(port));
    return destination;
}
