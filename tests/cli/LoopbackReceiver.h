#pragma once
// A plain UDP socket on 127.0.0.1 with a port of the system's choosing, to
// see exactly which bytes arrive.

#include <chrono>
#include <optional>
#include <string>

class LoopbackReceiver {
public:
    LoopbackReceiver();
    ~LoopbackReceiver();
    LoopbackReceiver(const LoopbackReceiver &) = delete;
    LoopbackReceiver &operator=(const LoopbackReceiver &) = delete;

    int Port() const { return port_; }
    // The next datagram, or nothing when none arrives within the limit.
    std::optional<std::string> Receive(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    int fd_ = -1;
    int port_ = 0;
};
