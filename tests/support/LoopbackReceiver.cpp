/*
 * Wraps a LoopbackSocket so a test can receive UDP datagrams with a bounded wait and send from the
 * same port. Receive polls for up to timeoutMs, then reads one datagram together with its sender's
 * port. ReceiveBytes keeps only the bytes, and SendTo always addresses 127.0.0.1.
 */
#include "tests/support/LoopbackReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LoopbackReceiver::LoopbackReceiver()
{
    // A 1 MiB receive buffer lets many datagrams queue up before the test starts reading them.
    int size = 1 << 20;
    ::setsockopt(socket_.Handle(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

std::optional<LoopbackReceiver::Datagram> LoopbackReceiver::Receive(int timeoutMs)
{
    pollfd entry{socket_.Handle(), POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) != 1)
        return std::nullopt;
    // 70000 bytes is more than the largest UDP payload over IPv4 (65507), so recvfrom never cuts a
    // datagram short.
    char buffer[70000];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t count = ::recvfrom(socket_.Handle(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&sender), &length);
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
    ::sendto(socket_.Handle(), bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&address), sizeof address);
}
