#pragma once
// Socket addresses for streams: the destination a host text resolves to, the
// text that names an endpoint in messages, and the address a peer comes from.

#include "net/IdGlobal.h"
#include "net/IdStack.h"

#include <cstdint>
#include <string>
#include <sys/socket.h>

struct StreamAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    TIdIPVersion ipVersion = Id_IPv4;

    const sockaddr *Get() const { return reinterpret_cast<const sockaddr *>(&storage); }
    // The address in the system's usual notation ("127.0.0.1", "::1").
    std::string NumericText() const;
};

// Resolves host as the datagram client does (LOCALHOST and address texts
// without a lookup, names through the shared stack's LookupHost) and adds the
// port. Lookup failures raise the usual socket errors; a port outside
// 0..65535 raises ERangeError.
StreamAddress ResolveStreamAddress(const std::string &host, int32_t port, TIdIPVersion ipVersion);

// A local address to listen on: an address text of the version, or any
// address when empty.
StreamAddress LocalStreamAddress(const std::string &address, int32_t port, TIdIPVersion ipVersion);

// "host:port", with the host in brackets when it holds a colon.
std::string EndpointText(const std::string &host, int32_t port);

// The address text (as the datagram path formats it) and port of address.
TIdSocketAddress SocketAddressOf(const sockaddr_storage &address);
