#pragma once
// The socket address of a UDP destination, resolved once for a run of many
// datagrams. The single send resolves its host again for every datagram; a
// bulk sender resolves it here, with the same rules and the same failures.

#include "net/IdGlobal.h"

#include <sys/socket.h>

#include <string>

class TIdStack;

struct UdpDestination {
    sockaddr_storage address{};
    socklen_t length = 0;

    // Looks host up through the stack (an address text is taken as it is)
    // and adds port. Raises what a single send raises: the lookup's socket
    // error first, then ERangeError for a port outside 0..65535.
    static UdpDestination Resolve(TIdStack &stack, const std::string &host, int32_t port, TIdIPVersion ipVersion);
};
