#include "tests/support/LoopbackReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LoopbackReceiver::LoopbackReceiver()
{
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("cannot open the loopback receiver");
    int size = 1 << 20;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    port_ = ntohs(address.sin_port);
}

LoopbackReceiver::~LoopbackReceiver()
{
    ::close(socket_);
}

std::optional<LoopbackReceiver::Datagram> LoopbackReceiver::Receive(int timeoutMs)
{
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) != 1)
        return std::nullopt;
    char buffer[70000];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t count = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&sender), &length);
    if (count < 0)
        return std::nullopt;
    return Datagram{std::string(buffer, static_cast<size_t>(count)), ntohs(sender.sin_port)};
}

std::optional<std::string> LoopbackReceiver::ReceiveBytes(int timeoutMs)
{
    auto datagram = Receive(timeoutMs);
    if (!datagram)
        return std::nullopt;
    return std::move(datagram->bytes);
}

void LoopbackReceiver::SendTo(int32_t port, const std::string &bytes)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&address), sizeof address);
}
