#include "net/TcpStream.h"

#include "net/SocketWait.h"
#include "net/StreamAddress.h"
#include "net/StreamErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Reads that only drain what a peer sent use this much stack at a time, and
// give up after this many reads so a chatty peer cannot hold a caller.
constexpr size_t kDrainChunk = 4096;
constexpr int kDrainReads = 16;

bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

std::string TimedOutText(const char *what, const std::string &peerText, const Deadline &deadline)
{
    return std::string(what) + " " + peerText + " timed out after " + std::to_string(deadline.BudgetMs()) + " ms";
}

} // namespace

std::unique_ptr<TcpStream> TcpStream::Connect(const StreamAddress &address, const std::string &peerText,
                                              int32_t timeoutMs)
{
    const Deadline deadline = Deadline::After(timeoutMs);
    OwnedSocket socket(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen())
        RaiseStreamSocketError(errno);
    if (::connect(socket.Get(), address.Get(), address.length) != 0) {
        if (errno != EINPROGRESS)
            RaiseStreamSocketError(errno);
        if (WaitForSocket(socket.Get(), POLLOUT, deadline) == 0)
            throw StreamTimeoutError(TimedOutText("connect to", peerText, deadline));
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            RaiseStreamSocketError(errno);
        if (error != 0)
            RaiseStreamSocketError(error);
    }
    return std::make_unique<TcpStream>(std::move(socket), peerText);
}

TcpStream::TcpStream(OwnedSocket socket, std::string peerText) : ByteStream(std::move(peerText)), socket_(std::move(socket))
{
    const int flags = ::fcntl(socket_.Get(), F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK))
        ::fcntl(socket_.Get(), F_SETFL, flags | O_NONBLOCK);
}

void TcpStream::Write(std::string_view bytes, const Deadline &deadline)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t sent = ::send(socket_.Get(), bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (sent >= 0) {
            written += static_cast<size_t>(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (!WouldBlock(errno))
            RaiseStreamSocketError(errno);
        // The peer's window and our buffer are full: wait for room, but no
        // longer than the budget, so a peer that stops reading fails the send.
        if (WaitForSocket(socket_.Get(), POLLOUT, deadline) == 0)
            throw StreamTimeoutError(TimedOutText("send to", PeerText(), deadline));
    }
}

ByteStream::ReadResult TcpStream::Read(char *buffer, size_t capacity, const Deadline &deadline)
{
    for (;;) {
        const ssize_t received = ::recv(socket_.Get(), buffer, capacity, 0);
        if (received > 0)
            return {ReadStatus::Data, static_cast<size_t>(received)};
        if (received == 0)
            return {ReadStatus::Closed, 0};
        if (errno == EINTR)
            continue;
        if (!WouldBlock(errno))
            RaiseStreamSocketError(errno);
        // Out of time, only what was there is taken: no wait of 0 ms.
        if (deadline.Expired() || WaitForSocket(socket_.Get(), POLLIN, deadline) == 0)
            return {ReadStatus::TimedOut, 0};
    }
}

bool TcpStream::PeerClosed()
{
    char scratch[kDrainChunk];
    for (int i = 0; i < kDrainReads; ++i) {
        const ssize_t received = ::recv(socket_.Get(), scratch, sizeof scratch, MSG_DONTWAIT);
        if (received == 0)
            return true;
        if (received < 0 && errno != EINTR)
            return !WouldBlock(errno);
    }
    return false;
}

void TcpStream::ShutdownSending()
{
    ::shutdown(socket_.Get(), SHUT_WR);
}

std::string TcpStream::Close(const Deadline &deadline) noexcept
{
    if (!socket_.IsOpen())
        return {};
    std::string problem;
    ShutdownSending();
    // Wait for the peer's end of the stream: closing with unread input would
    // make the kernel reset the connection, and a peer that resets on our end
    // may have dropped what we sent last.
    char scratch[kDrainChunk];
    try {
        for (;;) {
            const ssize_t received = ::recv(socket_.Get(), scratch, sizeof scratch, MSG_DONTWAIT);
            if (received == 0 || deadline.Expired())
                break;
            if (received > 0 || errno == EINTR)
                continue;
            if (!WouldBlock(errno)) {
                problem = StreamSocketErrorMessage(errno);
                break;
            }
            if (WaitForSocket(socket_.Get(), POLLIN, deadline) == 0)
                break;
        }
    } catch (const std::exception &) {
        // An interrupted wait: close at once.
    }
    socket_.Reset();
    return problem;
}
