#pragma once
// Receives framed messages over TCP or TLS from several clients at once.
//
// No thread of its own: Poll(timeoutMs) waits once for activity (at most
// timeoutMs), accepts new clients, steps TLS handshakes, reads what has
// arrived and hands every whole message to the message handler with the
// address and port it came from. Drive it from a loop
//
//   while (!done) listener.Poll(100);
//
// or from a timer or socket notifiers (Handles) calling Poll(0).
//
// Each connection has its own FrameReader, so each client may use either
// framing, even both. A client whose bytes cannot be framed, whose TLS
// handshake fails or does not finish in time, or that resets its connection
// is dropped and reported to the problem handler; the others carry on.

#include "net/FrameReader.h"
#include "net/IdStack.h"
#include "net/OwnedSocket.h"
#include "net/TlsContext.h"

#include <cstdint>
#include <functional>
#include <poll.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct StreamListenerSettings {
    // A local address text: "127.0.0.1", "::1", "0.0.0.0", "::"; IPv6 when it
    // holds a colon; empty means any IPv4 address.
    std::string address = "127.0.0.1";
    int32_t port = 0; // 0: the system picks one (see LocalAddress)
    // TLS when set: the server's certificate and key, and with a CA file,
    // client certificates required and verified.
    std::optional<TlsServerSettings> tls;
    size_t maxMessageSize = FrameReader::kDefaultMaxMessageSize;
    int32_t maxClients = 64; // further clients are accepted and closed at once
    int32_t handshakeTimeoutMs = 10000;
    // Bytes asked for each connection's receive buffer (set on the listening
    // socket, whose connections inherit it); none: the system's, which grows
    // with the traffic.
    std::optional<int32_t> receiveBuffer;
};

class StreamListener {
public:
    // Called for every message, with the sender's address text (as the
    // datagram path writes it) and port. Returning false stops the current
    // Poll; the messages not yet handed over wait for the next one.
    using MessageHandler = std::function<bool(std::string_view message, const TIdSocketAddress &peer)>;
    // Called when a client is dropped or refused, with a text such as
    // "connection from 127.0.0.1:40522: frame length 99999999 exceeds the
    // limit of 66560 bytes".
    using ProblemHandler = std::function<void(const std::string &text)>;

    // Loads the TLS certificates at once (TlsError when they cannot be used).
    StreamListener(StreamListenerSettings settings, MessageHandler onMessage, ProblemHandler onProblem = {});
    ~StreamListener();
    StreamListener(const StreamListener &) = delete;
    StreamListener &operator=(const StreamListener &) = delete;

    // Binds and listens. Raises the socket error (an address in use is
    // "Socket Error # 10048\r\nAddress already in use."), or the address
    // text's conversion error.
    void Open();

    // Where it listens, the port read back from the system.
    TIdSocketAddress LocalAddress() const;

    // One round of waiting (at most timeoutMs, never without limit) and
    // work, as described above, after Open; returns the number of messages
    // handed over. A signal cuts the wait short.
    int32_t Poll(int32_t timeoutMs);

    // The listening socket and every client's socket, for socket notifiers.
    std::vector<int> Handles() const;
    size_t ClientCount() const { return connections_.size(); }

    // Closes every client and the listening socket.
    void Close();

private:
    struct Connection;

    void Accept();
    void Service(Connection &connection);
    bool StepHandshake(Connection &connection);
    void Deliver(Connection &connection);
    void Drop(Connection &connection, const std::string &problem);
    void Report(const std::string &text) const;
    int32_t WaitBudget(int32_t timeoutMs) const;
    void ExpireHandshakes();
    void RemoveFinished();

    StreamListenerSettings settings_;
    MessageHandler onMessage_;
    ProblemHandler onProblem_;
    std::optional<TlsContext> tls_;
    OwnedSocket socket_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<char> buffer_;
    std::vector<pollfd> pollEntries_;
    int32_t delivered_ = 0;
    bool stopped_ = false;
};
