#pragma once
// A connected byte stream (plain TCP or TLS over it) whose every blocking
// step is bounded by a deadline. The socket underneath is non-blocking; waits
// are polls with the time that is left.

#include "net/Deadline.h"

#include <cstddef>
#include <string>
#include <string_view>

class ByteStream {
public:
    enum class ReadStatus { Data, TimedOut, Closed };
    struct ReadResult {
        ReadStatus status = ReadStatus::TimedOut;
        size_t size = 0;
    };

    virtual ~ByteStream() = default;
    ByteStream(const ByteStream &) = delete;
    ByteStream &operator=(const ByteStream &) = delete;

    // Writes all of bytes, or raises: EIdSocketError for a socket failure,
    // StreamTimeoutError when the peer does not take them before deadline,
    // TlsError for a TLS failure. After a failure the stream is unusable.
    virtual void Write(std::string_view bytes, const Deadline &deadline) = 0;

    // Reads what has arrived, at most capacity bytes, waiting for the first
    // until deadline (an expired deadline only takes what is there). Closed
    // at the peer's orderly end of the stream.
    virtual ReadResult Read(char *buffer, size_t capacity, const Deadline &deadline) = 0;

    // Without waiting: whether the peer has ended or reset the connection.
    // Bytes the peer sent meanwhile are read and dropped (a collector sends
    // nothing a sender needs). Raises TlsError when the peer sent a TLS alert,
    // which means it refused this connection rather than merely closed it.
    virtual bool PeerClosed() = 0;

    // Ends the connection in order: tells the peer, waits until deadline for
    // the peer to end its side, then closes the socket. Returns what went
    // wrong on the way (a reset, an alert from the peer), empty when nothing.
    virtual std::string Close(const Deadline &deadline) noexcept = 0;

    // The socket, for polling; -1 once closed.
    virtual int Handle() const = 0;

    // The endpoint in messages: "127.0.0.1:6514".
    const std::string &PeerText() const { return peerText_; }

protected:
    explicit ByteStream(std::string peerText) : peerText_(std::move(peerText)) {}

private:
    std::string peerText_;
};
