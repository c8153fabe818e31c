#pragma once
// Plain socket addresses on loopback for the tests' own sockets: 127.0.0.1
// or ::1 with a port, the port a socket is bound to, a port that is free, and
// whether this machine has ::1 at all.

#include <sys/socket.h>

#include <cstdint>

// 127.0.0.1 (or ::1) and port, as the socket calls take them; returns the
// address's length.
socklen_t LoopbackAddress(bool ipv6, int32_t port, sockaddr_storage &storage);

// The local port that socket is bound to.
int32_t PortOf(int socket);

// A loopback port of this socket type (SOCK_STREAM or SOCK_DGRAM) that is
// free now: bound to port 0, read back, released. 0 when none could be had.
int32_t FreeLoopbackPort(int type, bool ipv6 = false);

// Whether a TCP connection to port on 127.0.0.1 (or ::1) succeeds now.
bool ConnectsToLoopback(int32_t port, bool ipv6 = false);

// Whether a socket can be bound to ::1 here (containers may lack IPv6).
bool HasIPv6Loopback();
