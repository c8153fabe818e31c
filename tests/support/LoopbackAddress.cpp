#include "tests/support/LoopbackAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

socklen_t LoopbackAddress(bool ipv6, int32_t port, sockaddr_storage &storage)
{
    // Zeroing first leaves every field not set below, such as the IPv6 flow info and scope id, at
    // 0.
    storage = {};
    if (ipv6) {
        auto &in6 = reinterpret_cast<sockaddr_in6 &>(storage);
        in6.sin6_family = AF_INET6;
        in6.sin6_addr = in6addr_loopback;
        in6.sin6_port = htons(static_cast<uint16_t>(port));
        return sizeof in6;
    }
    auto &in = reinterpret_cast<sockaddr_in &>(storage);
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in.sin_port = htons(static_cast<uint16_t>(port));
    return sizeof in;
}

int32_t PortOf(int socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length);
    // The port field sits in a different place for each family, so the stored family picks which
    // one to read.
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 &>(address).sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in &>(address).sin_port);
}

int32_t FreeLoopbackPort(int type, bool ipv6)
{
    const int s = ::socket(ipv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_storage address;
    // Port 0 lets the kernel pick a free port, which PortOf then reads back.
    const socklen_t length = LoopbackAddress(ipv6, 0, address);
    const bool bound = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), length) == 0;
    const int32_t port = bound ? PortOf(s) : 0;
    // Closing releases the port, so a caller can bind it afterwards.
    if (s >= 0)
        ::close(s);
    return port;
}

bool ConnectsToLoopback(int32_t port, bool ipv6)
{
    const int s = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address;
    const socklen_t length = LoopbackAddress(ipv6, port, address);
    const bool connected = s >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&address), length) == 0;
    if (s >= 0)
        ::close(s);
    return connected;
}

bool HasIPv6Loopback()
{
    // A nonzero port means a socket could be bound to ::1.
    return FreeLoopbackPort(SOCK_STREAM, true) != 0;
}
