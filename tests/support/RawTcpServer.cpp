#include "tests/support/RawTcpServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

RawTcpServer::RawTcpServer(bool ipv6, int backlog, int receiveBuffer)
{
    socket_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0) // inherited by accepted sockets
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_storage address;
    const socklen_t length = LoopbackAddress(ipv6, 0, address);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), length) != 0
        || ::listen(socket_, backlog) != 0) {
        // CloseListener skips a descriptor below 0, so this also covers a socket() call that
        // failed.
        CloseListener();
        throw std::runtime_error("cannot open the raw TCP server");
    }
    port_ = PortOf(socket_);
}

RawTcpServer::~RawTcpServer()
{
    CloseListener();
}

// The accepted descriptor belongs to the caller, who closes it or passes it to Reset; -1 also
// comes back when accept4 itself fails.
int RawTcpServer::Accept(int timeoutMs)
{
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) != 1)
        return -1;
    return ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
}

std::string RawTcpServer::Read(int client, size_t size, int timeoutMs)
{
    std::string bytes;
    // There is one deadline for the whole read. Each poll gets only the time that is left, so many
    // small arrivals cannot stretch the total past timeoutMs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    while (bytes.size() < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd entry{client, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) != 1)
            break;
        // Asks for no more than is still missing, so bytes beyond size stay in the socket for a
        // later Read.
        const ssize_t received = ::recv(client, buffer, std::min(sizeof buffer, size - bytes.size()), 0);
        // A return of 0 means the peer closed; the bytes gathered so far are returned, possibly
        // fewer than size.
        if (received <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(received));
    }
    return bytes;
}

void RawTcpServer::Reset(int client)
{
    // l_onoff 1 with l_linger 0 makes close send a RST and drop unsent data instead of ending with
    // a FIN.
    const linger hard{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(client);
}

void RawTcpServer::CloseListener()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

int32_t ClosedLoopbackPort()
{
    return FreeLoopbackPort(SOCK_STREAM);
}

int ConnectRaw(int32_t port, bool ipv6)
{
    const int s = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address;
    const socklen_t length = LoopbackAddress(ipv6, port, address);
    if (::connect(s, reinterpret_cast<sockaddr *>(&address), length) != 0) {
        ::close(s);
        throw std::runtime_error("cannot connect to the loopback port");
    }
    return s;
}

void WriteRaw(int socket, const std::string &bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test program. Partial sends repeat until every byte is out.
        const ssize_t sent = ::send(socket, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (sent <= 0)
            throw std::runtime_error("cannot write to the loopback connection");
        written += static_cast<size_t>(sent);
    }
}
