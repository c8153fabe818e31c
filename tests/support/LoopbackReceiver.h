#pragma once
// A UDP socket of the test's own on 127.0.0.1, bound to a port the system
// chooses, that receives datagrams with a bounded wait.

#include "tests/support/LoopbackSocket.h"

#include <cstdint>
#include <optional>
#include <string>

class LoopbackReceiver {
public:
    LoopbackReceiver();

    int32_t Port() const { return socket_.Port(); }

    struct Datagram {
        std::string bytes;
        int32_t senderPort = 0;
    };
    // Sends bytes from this socket to port on 127.0.0.1.
    void SendTo(int32_t port, const std::string &bytes);

    // The next datagram, or nothing when none arrives within timeoutMs.
    std::optional<Datagram> Receive(int timeoutMs = 2000);
    // The bytes of the next datagram only.
    std::optional<std::string> ReceiveBytes(int timeoutMs = 2000);

private:
    LoopbackSocket socket_;
};
