#pragma once
// TLS (RFC 5425) over a TCP stream, with OpenSSL. The client side runs its
// handshake at once within a deadline and verifies the server as the
// settings say; the server side is stepped from a poll loop, so one slow
// client cannot hold the others.
//
// The bytes go through a socket BIO of our own that sends with MSG_NOSIGNAL:
// OpenSSL's socket BIO writes with write(), which raises SIGPIPE when the
// peer has gone.

#include "net/ByteStream.h"
#include "net/OpenSslHandles.h"

#include <cstdint>
#include <memory>

class TcpStream;
class TlsContext;
struct TlsClientSettings;
struct StreamAddress;

class TlsStream : public ByteStream {
public:
    // Client: handshakes over tcp within timeoutMs. The certificate is checked
    // against settings.serverName when given, otherwise against host (the
    // text the user gave): when host is an IP address text the certificate
    // must carry address (where it resolved to) as an IP entry, else one of
    // its DNS names must match. SNI is sent for names, never for addresses.
    // Failures: TlsError "TLS handshake with 127.0.0.1:6514 failed:
    // certificate verify failed (certificate has expired)", StreamTimeoutError
    // "TLS handshake with ... timed out after N ms".
    static std::unique_ptr<TlsStream> Connect(std::unique_ptr<TcpStream> tcp, const TlsContext &context,
                                              const TlsClientSettings &settings, const std::string &host,
                                              const StreamAddress &address, int32_t timeoutMs);

    // Server: takes an accepted connection; drive the handshake with
    // HandshakeStep until it reports Done.
    static std::unique_ptr<TlsStream> Accept(std::unique_ptr<TcpStream> tcp, const TlsContext &context);

    enum class HandshakeState { Done, WantRead, WantWrite };
    // One step of the handshake without waiting; raises TlsError when it fails.
    HandshakeState HandshakeStep();

    void Write(std::string_view bytes, const Deadline &deadline) override;
    ReadResult Read(char *buffer, size_t capacity, const Deadline &deadline) override;
    bool PeerClosed() override;
    std::string Close(const Deadline &deadline) noexcept override;
    int Handle() const override;

    ~TlsStream() override;

    // The socket state the BIO shares with this stream: the descriptor, the
    // errno of the last failed call and whether the peer ended the stream.
    struct SocketState {
        int socket = -1;
        int lastErrno = 0;
        bool endOfStream = false;
    };

private:
    TlsStream(std::unique_ptr<TcpStream> tcp, const TlsContext &context);

    // What an SSL call's failure means, for the messages.
    std::string FailureReason(int sslError);
    // Waits as the last SSL call asked; false when the deadline passed.
    bool WaitAsAsked(int sslError, const Deadline &deadline);
    // Reads once and drops what came: SSL_ERROR_NONE when something was
    // read, otherwise the SSL error code that says why nothing was.
    int DrainOnce();

    std::unique_ptr<TcpStream> tcp_;
    std::unique_ptr<SocketState> state_;
    SslPtr ssl_;
    bool established_ = false;
    bool failed_ = false; // a fatal error: no orderly shutdown any more
};
