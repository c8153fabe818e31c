/*
 * Runs TLS over a TcpStream's socket through a custom BIO whose send and recv never wait, so all
 * waiting happens in this file against a Deadline. When OpenSSL answers WANT_READ or WANT_WRITE,
 * WaitAsAsked waits for that event and the call is repeated. The BIO records the last errno and
 * the end of stream in a SocketState, which Write, Read, Close and FailureReason consult to report
 * socket errors rather than generic TLS ones. failed_ marks a fatal error: PeerClosed then reports
 * the connection gone, and Close skips the close_notify exchange.
 */
#include "net/TlsStream.h"

#include "net/IdAddressText.h"
#include "net/SocketWait.h"
#include "net/StreamAddress.h"
#include "net/StreamErrors.h"
#include "net/TcpStream.h"
#include "net/TlsContext.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace {

// At most 16 reads of 4096 bytes, 65536 bytes in all, are discarded per PeerClosed call before the
// connection is taken as still open.
constexpr size_t kDrainChunk = 4096;
constexpr int kDrainReads = 16;

using SocketState = TlsStream::SocketState;

SocketState &StateOf(BIO *bio)
{
    return *static_cast<SocketState *>(BIO_get_data(bio));
}

// What a failed send or recv means for the BIO: true to try again at once
// (a signal interrupted it); otherwise the BIO is marked to retry once the
// socket is ready (it would block), or the error is kept for the caller.
bool TakeSocketFailure(BIO *bio, SocketState &state, bool writing)
{
    if (errno == EINTR)
        return true;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (writing)
            BIO_set_retry_write(bio);
        else
            BIO_set_retry_read(bio);
    } else {
        // Only real errors are stored; a would-block never reaches lastErrno.
        state.lastErrno = errno;
    }
    return false;
}

int SocketBioWrite(BIO *bio, const char *data, size_t size, size_t *written)
{
    SocketState &state = StateOf(bio);
    BIO_clear_retry_flags(bio);
    for (;;) {
        // MSG_NOSIGNAL turns a vanished peer into EPIPE instead of SIGPIPE. A short send reports
        // just what went out, and OpenSSL calls again for the rest.
        const ssize_t sent = ::send(state.socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            *written = static_cast<size_t>(sent);
            return 1;
        }
        if (!TakeSocketFailure(bio, state, true))
            return 0;
    }
}

int SocketBioRead(BIO *bio, char *buffer, size_t size, size_t *read)
{
    SocketState &state = StateOf(bio);
    BIO_clear_retry_flags(bio);
    for (;;) {
        const ssize_t received = ::recv(state.socket, buffer, size, MSG_DONTWAIT);
        if (received > 0) {
            *read = static_cast<size_t>(received);
            return 1;
        }
        // Zero bytes is the peer's FIN: returning 0 without retry flags makes OpenSSL see end of
        // input, and endOfStream answers BIO_CTRL_EOF.
        if (received == 0) {
            state.endOfStream = true;
            return 0;
        }
        if (!TakeSocketFailure(bio, state, false))
            return 0;
    }
}

long SocketBioCtrl(BIO *bio, int command, long /*number*/, void * /*pointer*/)
{
    switch (command) {
    case BIO_CTRL_FLUSH:
        return 1; // nothing is held back
    case BIO_CTRL_EOF:
        return StateOf(bio).endOfStream ? 1 : 0;
    default:
        return 0;
    }
}

int SocketBioCreate(BIO *bio)
{
    // The BIO owns nothing, so it is ready at creation and needs no destroy callback.
    BIO_set_init(bio, 1);
    return 1;
}

const BIO_METHOD *SocketBioMethod()
{
    // Built once, on first use; a function-local static is initialised only once even with
    // concurrent callers, and the table is never freed.
    static BIO_METHOD *const method = [] {
        BIO_METHOD *made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "tidemark socket");
        BIO_meth_set_write_ex(made, SocketBioWrite);
        BIO_meth_set_read_ex(made, SocketBioRead);
        BIO_meth_set_ctrl(made, SocketBioCtrl);
        BIO_meth_set_create(made, SocketBioCreate);
        return made;
    }();
    return method;
}

// Whether text is an address in the system's notation, as the certificate
// check takes it.
bool IsNumericAddress(const std::string &text)
{
    unsigned char bytes[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, text.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

// The host texts the datagram client takes as addresses rather than names.
bool IsAddressHostText(const std::string &host)
{
    return host.find(':') != std::string::npos || IsIPv4Text(host);
}

void ConfigurePeerCheck(SSL *ssl, const TlsClientSettings &settings, const std::string &host,
                        const StreamAddress &address)
{
    std::string ip;   // checked against the certificate's IP entries
    std::string name; // checked against its DNS names, and sent as SNI
    if (!settings.serverName.empty()) {
        if (IsNumericAddress(settings.serverName))
            ip = settings.serverName;
        else
            name = settings.serverName;
    } else if (IsAddressHostText(host)) {
        // In the system's notation: the datagram client also takes texts
        // such as "127.000.000.001" as addresses.
        ip = address.NumericText();
    } else {
        name = host;
    }

    if (!name.empty()) {
        // SSL_set_tlsext_host_name spelled out: the macro casts in C style.
        const long serverNameSet = SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                            const_cast<char *>(name.c_str()));
        if (serverNameSet != 1 || SSL_set1_host(ssl, name.c_str()) != 1)
            throw TlsError("TLS server name " + name + " cannot be used: " + TakeOpenSslError());
        // A wildcard must be a whole leftmost label; forms such as "a*.example" do not match.
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    } else if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), ip.c_str()) != 1) {
        throw TlsError("TLS server address " + ip + " cannot be used: " + TakeOpenSslError());
    }
}

bool IsUnexpectedEof(unsigned long error)
{
    // OpenSSL reports a TCP close that arrived without close_notify as this SSL reason; the stream
    // treats it as an end of stream, not a failure.
    return ERR_GET_LIB(error) == ERR_LIB_SSL && ERR_GET_REASON(error) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

} // namespace

TlsStream::TlsStream(std::unique_ptr<TcpStream> tcp, const TlsContext &context)
    : ByteStream(tcp->PeerText()), tcp_(std::move(tcp)), state_(std::make_unique<SocketState>())
{
    // The BIO uses the descriptor directly while tcp_ keeps owning it, so the socket is closed
    // through the TcpStream.
    state_->socket = tcp_->Handle();
    ERR_clear_error();
    ssl_.reset(SSL_new(context.Get()));
    BioPtr bio(BIO_new(SocketBioMethod()));
    if (!ssl_ || !bio)
        throw TlsError("TLS connection with " + PeerText() + " cannot be set up: " + TakeOpenSslError());
    BIO_set_data(bio.get(), state_.get());
    // The SSL object takes the one reference for both directions.
    BIO *shared = bio.release();
    SSL_set_bio(ssl_.get(), shared, shared);
    // A write may be retried from another buffer address holding the same bytes.
    SSL_set_mode(ssl_.get(), SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
}

TlsStream::~TlsStream() = default;

std::unique_ptr<TlsStream> TlsStream::Connect(std::unique_ptr<TcpStream> tcp, const TlsContext &context,
                                              const TlsClientSettings &settings, const std::string &host,
                                              const StreamAddress &address, int32_t timeoutMs)
{
    // Taken after the TCP connect, so the handshake gets a full timeoutMs of its own.
    const Deadline deadline = Deadline::After(timeoutMs);
    std::unique_ptr<TlsStream> stream(new TlsStream(std::move(tcp), context));
    // Must precede the first handshake step, because SNI and the expected host have to be set
    // before the ClientHello goes out.
    ConfigurePeerCheck(stream->ssl_.get(), settings, host, address);
    SSL_set_connect_state(stream->ssl_.get());
    for (;;) {
        const HandshakeState state = stream->HandshakeStep();
        if (state == HandshakeState::Done)
            return stream;
        const short events = state == HandshakeState::WantRead ? POLLIN : POLLOUT;
        if (WaitForSocket(stream->Handle(), events, deadline) == 0)
            throw StreamTimeoutError("TLS handshake with " + stream->PeerText() + " timed out after " +
                                     std::to_string(deadline.BudgetMs()) + " ms");
    }
}

// Only selects server mode; the caller drives the handshake with HandshakeStep as the socket
// becomes ready, so accepting never waits on one slow client.
std::unique_ptr<TlsStream> TlsStream::Accept(std::unique_ptr<TcpStream> tcp, const TlsContext &context)
{
    std::unique_ptr<TlsStream> stream(new TlsStream(std::move(tcp), context));
    SSL_set_accept_state(stream->ssl_.get());
    return stream;
}

TlsStream::HandshakeState TlsStream::HandshakeStep()
{
    if (established_)
        return HandshakeState::Done;
    ERR_clear_error();
    const int result = SSL_do_handshake(ssl_.get());
    if (result == 1) {
        established_ = true;
        return HandshakeState::Done;
    }
    const int error = SSL_get_error(ssl_.get(), result);
    if (error == SSL_ERROR_WANT_READ)
        return HandshakeState::WantRead;
    if (error == SSL_ERROR_WANT_WRITE)
        return HandshakeState::WantWrite;
    failed_ = true;
    throw TlsError("TLS handshake with " + PeerText() + " failed: " + FailureReason(error));
}

void TlsStream::Write(std::string_view bytes, const Deadline &deadline)
{
    // Nothing to send: returns without calling OpenSSL.
    if (bytes.empty())
        return;
    for (;;) {
        ERR_clear_error();
        size_t written = 0;
        const int result = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written);
        if (result == 1)
            return; // without partial writes, success means all of it
        const int error = SSL_get_error(ssl_.get(), result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            // TLS may need to read before it can write, so the wait follows whichever event
            // OpenSSL named; the retry passes the same bytes.
            if (!WaitAsAsked(error, deadline))
                throw StreamTimeoutError("send to " + PeerText() + " timed out after " +
                                         std::to_string(deadline.BudgetMs()) + " ms");
            continue;
        }
        failed_ = true;
        // A recorded socket error is raised through the same RaiseStreamSocketError as plain TCP,
        // so callers see one kind of error for both.
        if (error == SSL_ERROR_SYSCALL && state_->lastErrno != 0)
            RaiseStreamSocketError(state_->lastErrno);
        throw TlsError("TLS send to " + PeerText() + " failed: " + FailureReason(error));
    }
}

ByteStream::ReadResult TlsStream::Read(char *buffer, size_t capacity, const Deadline &deadline)
{
    for (;;) {
        ERR_clear_error();
        size_t received = 0;
        const int result = SSL_read_ex(ssl_.get(), buffer, capacity, &received);
        if (result == 1)
            return {ReadStatus::Data, received};
        const int error = SSL_get_error(ssl_.get(), result);
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
            // Out of time, only the records that were there are taken. A
            // write TLS needs for itself still goes when the socket has room.
            if ((error == SSL_ERROR_WANT_READ && deadline.Expired()) || !WaitAsAsked(error, deadline))
                return {ReadStatus::TimedOut, 0};
            continue;
        }
        if (error == SSL_ERROR_ZERO_RETURN)
            return {ReadStatus::Closed, 0};
        failed_ = true;
        if (error == SSL_ERROR_SYSCALL && state_->lastErrno != 0)
            RaiseStreamSocketError(state_->lastErrno);
        // A peer that closes without close_notify has still ended its stream;
        // framing tells whether a message was cut.
        if (error == SSL_ERROR_SYSCALL || IsUnexpectedEof(ERR_peek_error())) {
            ERR_clear_error();
            return {ReadStatus::Closed, 0};
        }
        throw TlsError("TLS connection with " + PeerText() + " failed: " + FailureReason(error));
    }
}

// Reads and discards one chunk of decrypted data, returning SSL_ERROR_NONE on data or
// SSL_get_error's code otherwise.
int TlsStream::DrainOnce()
{
    char scratch[kDrainChunk];
    ERR_clear_error();
    size_t received = 0;
    const int result = SSL_read_ex(ssl_.get(), scratch, sizeof scratch, &received);
    return result == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_.get(), result);
}

bool TlsStream::PeerClosed()
{
    if (failed_)
        return true;
    // WANT_READ or WANT_WRITE means nothing more is buffered and the connection is still up.
    for (int i = 0; i < kDrainReads; ++i) {
        const int error = DrainOnce();
        if (error == SSL_ERROR_NONE)
            continue;
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return false;
        if (error == SSL_ERROR_ZERO_RETURN)
            return true;
        failed_ = true;
        // A socket error or a bare TCP close; unlike the alert below, a new connection may fare
        // better.
        if (error == SSL_ERROR_SYSCALL || IsUnexpectedEof(ERR_peek_error())) {
            ERR_clear_error();
            return true;
        }
        // An alert: the peer refused this connection (a client certificate it
        // does not accept, say), so a new one would fare no better.
        throw TlsError("TLS connection with " + PeerText() + " failed: " + FailureReason(error));
    }
    return false;
}

std::string TlsStream::Close(const Deadline &deadline) noexcept
{
    if (!ssl_ || tcp_->Handle() < 0)
        return {};
    std::string problem;
    try {
        // close_notify is sent only after a completed handshake without fatal error; otherwise the
        // socket is simply closed.
        if (established_ && !failed_) {
            ERR_clear_error();
            SSL_shutdown(ssl_.get()); // sends close_notify
            // The TCP half-close follows close_notify so the peer sees our end at once, while the
            // socket stays open to read its reply.
            tcp_->ShutdownSending();
            // Read until the peer's close_notify or end: an alert arriving now
            // says the peer refused what was sent.
            while (!deadline.Expired()) {
                const int error = DrainOnce();
                if (error == SSL_ERROR_NONE)
                    continue;
                if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                    if (!WaitAsAsked(error, deadline))
                        break;
                    continue;
                }
                // A socket error takes precedence, and an unexpected EOF counts as a normal end
                // rather than a problem.
                if (error == SSL_ERROR_SYSCALL && state_->lastErrno != 0)
                    problem = StreamSocketErrorMessage(state_->lastErrno);
                else if (error == SSL_ERROR_SSL && !IsUnexpectedEof(ERR_peek_error()))
                    problem = "TLS connection with " + PeerText() + " failed: " + FailureReason(error);
                break;
            }
        }
    } catch (const std::exception &) {
        // An interrupted wait: close at once.
    }
    ERR_clear_error();
    // The TLS side already waited for the peer, so the TCP close gets no budget and does not wait
    // again.
    const std::string tcpProblem = tcp_->Close(Deadline::After(0));
    return problem.empty() ? tcpProblem : problem;
}

int TlsStream::Handle() const
{
    return tcp_->Handle();
}

std::string TlsStream::FailureReason(int sslError)
{
    // These codes leave nothing useful in the queue, so it is cleared and the socket's own reason
    // is used: a recorded errno gives its socket error reason, and 0 gives the peer-close text.
    if (sslError == SSL_ERROR_SYSCALL) {
        ERR_clear_error();
        return state_->lastErrno != 0 ? StreamSocketErrorReason(state_->lastErrno)
                                      : std::string("the connection was closed by the peer");
    }
    if (sslError == SSL_ERROR_ZERO_RETURN) {
        ERR_clear_error();
        return "the connection was closed by the peer";
    }
    std::string reason = TakeOpenSslError();
    // A failed certificate verification appends its specific reason to the library's generic
    // handshake error.
    const long verifyResult = SSL_get_verify_result(ssl_.get());
    if (verifyResult != X509_V_OK)
        reason += " (" + std::string(X509_verify_cert_error_string(verifyResult)) + ")";
    return reason;
}

bool TlsStream::WaitAsAsked(int sslError, const Deadline &deadline)
{
    // Anything other than WANT_READ waits for room to write; WaitForSocket returning 0 means the
    // deadline passed.
    const short events = sslError == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
    return WaitForSocket(Handle(), events, deadline) != 0;
}
