#pragma once
// A UDP socket of the test's own, bound to 127.0.0.1 on a port the system
// chooses, and closed with the object. The receivers of the tests build on it.

#include <netinet/in.h>

#include <cstdint>

class LoopbackSocket {
public:
    // Raises std::runtime_error when no socket can be had.
    LoopbackSocket();
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket &) = delete;
    LoopbackSocket &operator=(const LoopbackSocket &) = delete;

    int Handle() const { return socket_; }
    int32_t Port() const { return port_; }
    // 127.0.0.1 and the port, as the socket calls take it.
    const sockaddr_in &Address() const { return address_; }

private:
    int socket_ = -1;
    int32_t port_ = 0;
    sockaddr_in address_{};
};
