#pragma once
// Sends messages over one TCP or TLS connection kept open across sends, each
// message framed (octet counting by default).
//
// Before each send the connection is checked without waiting; when the peer
// has closed or reset it, or the write fails because the connection broke,
// the sender connects once more and sends that message again. When that
// fails too, the send raises with the system's message. A send that returns
// has handed every byte of its frame to the system; one that raises may have
// written part of it, and the connection is then dropped, so a collector never
// sees a frame continued by another.
//
// A peer that stops reading makes a send fail after writeTimeoutMs
// ("send to 127.0.0.1:6514 timed out after 5000 ms"); that is no broken
// connection, so it is not retried.

#include "net/ByteStream.h"
#include "net/IPVersionChoice.h"
#include "net/StreamFraming.h"
#include "net/TlsContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct StreamSenderSettings {
    std::string host;
    int32_t port = 0;
    IPVersionChoice ipVersion = IPVersionChoice::Automatic;
    StreamFraming framing = StreamFraming::OctetCounting;
    // TLS when set, plain TCP otherwise.
    std::optional<TlsClientSettings> tls;
    int32_t connectTimeoutMs = 5000; // the TCP connect, and the TLS handshake after it
    int32_t writeTimeoutMs = 5000;   // one message
    int32_t closeTimeoutMs = 2000;   // waiting for the peer's end when closing
};

class StreamSender {
public:
    // Loads the TLS certificates at once (TlsError when they cannot be used);
    // connects on the first send or on Connect.
    explicit StreamSender(StreamSenderSettings settings);
    // Closes the connection; a problem while closing is dropped.
    ~StreamSender();
    StreamSender(const StreamSender &) = delete;
    StreamSender &operator=(const StreamSender &) = delete;

    // Connects now unless connected. Raises the lookup, socket, timeout or
    // TLS error of the attempt.
    void Connect();

    // Frames message and writes it, as described above.
    void Send(std::string_view message);

    // Ends the connection in order and waits (closeTimeoutMs) for the peer to
    // end its side. Raises EIdException when that showed a problem: a reset,
    // or a TLS alert by which the peer refused what was sent.
    void Close();

    bool IsConnected() const { return stream_ != nullptr; }
    // New connections made after the first one.
    int32_t Reconnects() const { return reconnects_; }
    // "host:port" as messages name it.
    std::string PeerText() const;
    const StreamSenderSettings &Settings() const { return settings_; }

private:
    void Open();
    void Drop() noexcept;

    StreamSenderSettings settings_;
    std::optional<TlsContext> tls_;
    std::unique_ptr<ByteStream> stream_;
    std::string frame_;
    bool everConnected_ = false;
    int32_t reconnects_ = 0;
};
