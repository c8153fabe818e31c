/*
 * Resolves host once and copies the resulting socket address and its length into a UdpDestination
 * for repeated sends.
 */
#include "net/UdpDestination.h"

#include "net/IdStack.h"
#include "net/SocketAddress.h"

UdpDestination UdpDestination::Resolve(TIdStack &stack, const std::string &host, int32_t port, TIdIPVersion ipVersion)
{
    const SocketAddress address = SocketAddress::Make(stack.LookupHost(host, ipVersion), port, ipVersion, false);
    UdpDestination destination;
    destination.address = address.storage;
    destination.length = address.length;
    return destination;
}
