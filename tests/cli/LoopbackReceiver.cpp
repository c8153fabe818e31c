#include "tests/cli/LoopbackReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

LoopbackReceiver::LoopbackReceiver()
{
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets bind choose a free port; getsockname then writes the chosen one back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("loopback receiver could not bind");
    port_ = ntohs(address.sin_port);
}

LoopbackReceiver::~LoopbackReceiver()
{
    if (fd_ >= 0)
        close(fd_);
}

std::optional<std::string> LoopbackReceiver::Receive(std::chrono::milliseconds limit)
{
    pollfd readable{fd_, POLLIN, 0};
    // A timeout (0) and a poll error (negative) both give nothing, so callers cannot tell them
    // apart.
    if (poll(&readable, 1, static_cast<int>(limit.count())) <= 0)
        return std::nullopt;
    // 65536 bytes is more than any IPv4 UDP payload, so a datagram arrives whole.
    std::vector<char> buffer(65536);
    const ssize_t got = recv(fd_, buffer.data(), buffer.size(), 0);
    if (got < 0)
        return std::nullopt;
    return std::string(buffer.data(), static_cast<size_t>(got));
}
