#include "tests/support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

LoopbackSocket::LoopbackSocket() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address_;
    // address_ still holds port 0 from its zero initialisation when bind runs; getsockname then
    // overwrites it with the bound port, so Address() returns the real one.
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address_), sizeof address_) != 0
        || ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address_), &length) != 0) {
        // The destructor does not run when the constructor throws, so an opened descriptor is
        // closed here.
        if (socket_ >= 0)
            ::close(socket_);
        throw std::runtime_error("cannot open a loopback socket");
    }
    port_ = ntohs(address_.sin_port);
}

LoopbackSocket::~LoopbackSocket()
{
    ::close(socket_);
}
