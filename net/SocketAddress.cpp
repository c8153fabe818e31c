/*
 * Builds sockaddr_in or sockaddr_in6 values from an address text and port, and reads them back
 * into text and port. The family comes from the requested IP version.
 */
#include "net/SocketAddress.h"

#include "base/Exceptions.h"
#include "net/IdAddressText.h"
#include "net/IdSocketError.h"

#include <arpa/inet.h>
#include <netinet/in.h>

SocketAddress SocketAddress::Make(const std::string &addressText, int32_t port, TIdIPVersion ipVersion,
                                  bool emptyMeansAny)
{
    if (ipVersion != Id_IPv4 && ipVersion != Id_IPv6)
        RaiseIPVersionUnsupported();
    SocketAddress result;
    // Both views alias the same zeroed storage; only the one for the chosen family is filled.
    auto *in = reinterpret_cast<sockaddr_in *>(&result.storage);
    auto *in6 = reinterpret_cast<sockaddr_in6 *>(&result.storage);
    // Left all zero (any address) for an empty text where that is allowed.
    if (!(emptyMeansAny && addressText.empty())) {
        uint8_t *bytes = ipVersion == Id_IPv4 ? reinterpret_cast<uint8_t *>(&in->sin_addr)
                                              : reinterpret_cast<uint8_t *>(&in6->sin6_addr);
        // Writes the parsed address bytes straight into the family's address field.
        ParseAddressText(addressText, ipVersion, bytes);
    }
    // Compared as unsigned, so negative ports fail too.
    if (static_cast<uint32_t>(port) > static_cast<uint32_t>(IdPortMax))
        throw ERangeError();
    if (ipVersion == Id_IPv4) {
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<uint16_t>(port));
        // The length tells bind and connect which structure size to read.
        result.length = sizeof(sockaddr_in);
    } else {
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<uint16_t>(port));
        result.length = sizeof(sockaddr_in6);
    }
    return result;
}

std::optional<TIdSocketAddress> ReadSocketAddress(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET) {
        const auto &in = reinterpret_cast<const sockaddr_in &>(address);
        // The port is converted from network to host byte order.
        return TIdSocketAddress{FormatAddressText(reinterpret_cast<const uint8_t *>(&in.sin_addr), Id_IPv4),
                                ntohs(in.sin_port)};
    }
    if (address.ss_family == AF_INET6) {
        const auto &in6 = reinterpret_cast<const sockaddr_in6 &>(address);
        return TIdSocketAddress{FormatAddressText(reinterpret_cast<const uint8_t *>(&in6.sin6_addr), Id_IPv6),
                                ntohs(in6.sin6_port)};
    }
    // Other families, such as a local-domain socket address, give no result.
    return std::nullopt;
}
