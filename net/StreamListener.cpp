#include "net/StreamListener.h"

#include "base/Exceptions.h"
#include "net/Deadline.h"
#include "net/IdAddressText.h"
#include "net/StreamAddress.h"
#include "net/StreamErrors.h"
#include "net/TcpStream.h"
#include "net/TlsStream.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
// Per connection and Poll, so that one busy client cannot starve the others.
// TLS hands over one record per read, so the bound is in bytes.
constexpr size_t kBytesPerPoll = 256 * 1024;
constexpr int kReadsPerPoll = 4096;
// New clients taken per Poll.
constexpr int kAcceptsPerPoll = 64;

} // namespace

struct StreamListener::Connection {
    Connection(std::unique_ptr<ByteStream> accepted, TIdSocketAddress from, std::string fromText, size_t maxMessageSize)
        : stream(std::move(accepted)), peer(std::move(from)), peerText(std::move(fromText)), reader(maxMessageSize)
    {
    }

    std::unique_ptr<ByteStream> stream;
    TIdSocketAddress peer;
    std::string peerText;
    FrameReader reader;
    TlsStream *handshaking = nullptr; // the stream, while its TLS handshake runs
    std::optional<Deadline> handshakeDeadline;
    short events = POLLIN;
    bool readPending = false; // reading stopped at its budget, not for want of bytes
    bool peerEnded = false;   // the client ended its stream; deliver what is left
    bool finished = false;  // closed; removed at the end of the round
};

StreamListener::StreamListener(StreamListenerSettings settings, MessageHandler onMessage, ProblemHandler onProblem)
    : settings_(std::move(settings)), onMessage_(std::move(onMessage)), onProblem_(std::move(onProblem)),
      buffer_(kReadBufferSize)
{
    if (settings_.tls)
        tls_.emplace(*settings_.tls);
}

StreamListener::~StreamListener()
{
    Close();
}

void StreamListener::Open()
{
    const TIdIPVersion ipVersion = IPVersionOfHostText(settings_.address);
    const StreamAddress local = LocalStreamAddress(settings_.address, settings_.port, ipVersion);
    OwnedSocket socket(::socket(local.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen())
        RaiseStreamSocketError(errno);
    // A listener started again at once finds its port still in TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (settings_.receiveBuffer)
        ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVBUF, &*settings_.receiveBuffer, sizeof(int32_t));
    if (::bind(socket.Get(), local.Get(), local.length) != 0 || ::listen(socket.Get(), SOMAXCONN) != 0)
        RaiseStreamSocketError(errno);
    socket_ = std::move(socket);
}

TIdSocketAddress StreamListener::LocalAddress() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_.Get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        RaiseStreamSocketError(errno);
    return SocketAddressOf(address);
}

int32_t StreamListener::Poll(int32_t timeoutMs)
{
    delivered_ = 0;
    stopped_ = false;
    // Messages framed in an earlier round that a handler did not take yet.
    for (auto &connection : connections_) {
        if (!stopped_ && !connection->finished)
            Deliver(*connection);
    }
    RemoveFinished();
    if (stopped_ || !socket_.IsOpen())
        return delivered_;

    std::vector<pollfd> &entries = pollEntries_;
    entries.clear();
    for (const auto &connection : connections_)
        entries.push_back({connection->stream->Handle(), connection->peerEnded ? short(0) : connection->events, 0});
    entries.push_back({socket_.Get(), POLLIN, 0});
    const int ready = ::poll(entries.data(), entries.size(), WaitBudget(timeoutMs));
    if (ready < 0) {
        if (errno == EINTR)
            return delivered_; // a signal: the caller looks at its stop flag
        RaiseStreamSocketError(errno);
    }

    // Clients first; new ones are appended after the entries polled.
    const size_t polled = connections_.size();
    for (size_t i = 0; i < polled && !stopped_; ++i) {
        Connection &connection = *connections_[i];
        if (!connection.finished && !connection.peerEnded
            && (entries[i].revents != 0 || connection.readPending))
            Service(connection);
    }
    ExpireHandshakes();
    if (!stopped_ && (entries.back().revents & POLLIN))
        Accept();
    RemoveFinished();
    return delivered_;
}

std::vector<int> StreamListener::Handles() const
{
    std::vector<int> handles;
    if (socket_.IsOpen())
        handles.push_back(socket_.Get());
    for (const auto &connection : connections_)
        handles.push_back(connection->stream->Handle());
    return handles;
}

void StreamListener::Close()
{
    for (auto &connection : connections_)
        (void)connection->stream->Close(Deadline::After(0));
    connections_.clear();
    socket_.Reset();
}

void StreamListener::Accept()
{
    for (int i = 0; i < kAcceptsPerPoll; ++i) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        OwnedSocket client(::accept4(socket_.Get(), reinterpret_cast<sockaddr *>(&from), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!client.IsOpen()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Report("accepting a connection failed: " + StreamSocketErrorReason(errno));
            return;
        }
        TIdSocketAddress peer = SocketAddressOf(from);
        std::string peerText = EndpointText(peer.address, peer.port);
        if (connections_.size() >= static_cast<size_t>(std::max(settings_.maxClients, 0))) {
            Report("connection from " + peerText + " refused: " + std::to_string(connections_.size()) +
                   " clients already connected");
            continue; // closed as it goes out of scope
        }
        auto tcp = std::make_unique<TcpStream>(std::move(client), peerText);
        std::unique_ptr<ByteStream> stream;
        TlsStream *tls = nullptr;
        if (tls_) {
            try {
                auto tlsStream = TlsStream::Accept(std::move(tcp), *tls_);
                tls = tlsStream.get();
                stream = std::move(tlsStream);
            } catch (const Exception &error) {
                Report(error.Message());
                continue;
            }
        } else {
            stream = std::move(tcp);
        }
        auto connection = std::make_unique<Connection>(std::move(stream), std::move(peer), std::move(peerText),
                                                       settings_.maxMessageSize);
        if (tls) {
            connection->handshaking = tls;
            connection->handshakeDeadline = Deadline::After(settings_.handshakeTimeoutMs);
        }
        connections_.push_back(std::move(connection));
        // The client may have sent its first bytes with the connection.
        Service(*connections_.back());
    }
}

void StreamListener::Service(Connection &connection)
{
    if (connection.handshaking && !StepHandshake(connection))
        return;
    // Bytes TLS has taken from the socket but not handed over yet are
    // invisible to poll: unless reading ends for want of bytes, the next
    // round reads on without waiting.
    connection.readPending = true;
    size_t bytes = 0;
    for (int i = 0; i < kReadsPerPoll && bytes < kBytesPerPoll && !stopped_ && !connection.finished; ++i) {
        ByteStream::ReadResult result;
        try {
            result = connection.stream->Read(buffer_.data(), buffer_.size(), Deadline::After(0));
            if (result.status == ByteStream::ReadStatus::Data)
                connection.reader.Feed(std::string_view(buffer_.data(), result.size));
        } catch (const Exception &error) {
            Drop(connection, error.Message());
            return;
        }
        if (result.status == ByteStream::ReadStatus::TimedOut) {
            connection.readPending = false;
            return; // nothing more for now
        }
        if (result.status == ByteStream::ReadStatus::Closed) {
            connection.peerEnded = true;
            connection.readPending = false;
        }
        bytes += result.size;
        Deliver(connection);
        if (connection.peerEnded)
            return;
    }
}

// One step of a TLS handshake; true once it is done.
bool StreamListener::StepHandshake(Connection &connection)
{
    try {
        const TlsStream::HandshakeState state = connection.handshaking->HandshakeStep();
        if (state != TlsStream::HandshakeState::Done) {
            connection.events = state == TlsStream::HandshakeState::WantRead ? POLLIN : POLLOUT;
            return false;
        }
    } catch (const Exception &error) {
        Drop(connection, error.Message());
        return false;
    }
    connection.handshaking = nullptr;
    connection.handshakeDeadline.reset();
    connection.events = POLLIN;
    return true;
}

// Hands over the whole messages the connection's reader holds; at the end of
// its stream also the last one without LF, and then closes it. The handler is
// called outside of any error handling of the connection: what it raises goes
// to the caller of Poll.
void StreamListener::Deliver(Connection &connection)
{
    for (;;) {
        std::string_view message;
        bool last = false;
        try {
            if (!connection.reader.Next(message)) {
                if (!connection.peerEnded)
                    return;
                const std::optional<std::string_view> rest = connection.reader.Finish();
                if (!rest) {
                    connection.finished = true;
                    (void)connection.stream->Close(Deadline::After(0));
                    return;
                }
                message = *rest;
                last = true;
            }
        } catch (const FrameError &error) {
            Drop(connection, error.Message());
            return;
        }
        ++delivered_;
        const bool more = onMessage_(message, connection.peer);
        if (last) {
            connection.finished = true;
            (void)connection.stream->Close(Deadline::After(0));
            return;
        }
        if (!more) {
            stopped_ = true;
            return;
        }
    }
}

void StreamListener::Drop(Connection &connection, const std::string &problem)
{
    // TLS and timeout messages name the peer themselves.
    const bool named = problem.find(connection.peerText) != std::string::npos;
    Report(named ? problem : "connection from " + connection.peerText + ": " + problem);
    connection.finished = true;
    (void)connection.stream->Close(Deadline::After(0));
}

void StreamListener::Report(const std::string &text) const
{
    if (onProblem_)
        onProblem_(text);
}

int32_t StreamListener::WaitBudget(int32_t timeoutMs) const
{
    int32_t budget = std::max(timeoutMs, 0);
    for (const auto &connection : connections_) {
        if (connection->readPending && !connection->finished)
            return 0;
        if (connection->handshakeDeadline)
            budget = std::min(budget, static_cast<int32_t>(connection->handshakeDeadline->RemainingMs()));
    }
    return budget;
}

void StreamListener::ExpireHandshakes()
{
    for (auto &connection : connections_) {
        if (!connection->finished && connection->handshakeDeadline && connection->handshakeDeadline->Expired())
            Drop(*connection, "TLS handshake timed out after " +
                                  std::to_string(connection->handshakeDeadline->BudgetMs()) + " ms");
    }
}

void StreamListener::RemoveFinished()
{
    std::erase_if(connections_, [](const auto &connection) { return connection->finished; });
}
