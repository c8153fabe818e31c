#pragma once
// A socket address of either family, built from an address text and a port
// and read back into them: the one place where the transport turns address
// texts into sockaddr structures and back.

#include "net/IdGlobal.h"
#include "net/IdStack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    const sockaddr *Get() const { return reinterpret_cast<const sockaddr *>(&storage); }

    // The address for addressText and port; an empty text is the any address
    // when emptyMeansAny is set. Raises, checked in this order: the
    // unsupported IP version, the address text's parse error, ERangeError for
    // a port outside 0..65535.
    static SocketAddress Make(const std::string &addressText, int32_t port, TIdIPVersion ipVersion, bool emptyMeansAny);
};

// The address text (as FormatAddressText writes it) and port of address;
// nothing for a family other than IPv4 and IPv6.
std::optional<TIdSocketAddress> ReadSocketAddress(const sockaddr_storage &address);
