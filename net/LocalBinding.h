#pragma once
// Binding a UDP component's socket to a local address and port, for a
// component that receives: the component sends from a port the system picks
// at the first send, but a receiver must be found where it said it listens.

#include "net/IdStack.h"

#include <cstdint>
#include <string>

class TIdUDPBase;

// Binds the component's socket (creating it when needed) to `address` and
// `port`: the address family follows the address text (IPv6 for "::1" or
// "::"), port 0 lets the system choose a free port. Returns the address and
// port the socket is bound to. Raises the socket's error when the address
// cannot be bound.
TIdSocketAddress BindToLocalAddress(TIdUDPBase &component, const std::string &address, int32_t port);
