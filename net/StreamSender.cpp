/*
 * Keeps one ByteStream open to the configured host and writes framed messages through it, opening
 * the connection only when needed. Send builds the frame once into frame_. It drops a connection
 * found closed and opens one when none exists. When a write fails because the connection was lost,
 * it opens exactly one new connection and writes the same frame again. Any raise from a write
 * calls Drop first, so no half-written connection is reused.
 */
#include "net/StreamSender.h"

#include "net/StreamAddress.h"
#include "net/StreamErrors.h"
#include "net/TcpStream.h"
#include "net/TlsStream.h"

StreamSender::StreamSender(StreamSenderSettings settings) : settings_(std::move(settings))
{
    if (settings_.tls)
        tls_.emplace(*settings_.tls);
}

StreamSender::~StreamSender()
{
    if (stream_)
        (void)stream_->Close(Deadline::After(settings_.closeTimeoutMs));
}

void StreamSender::Connect()
{
    if (!stream_)
        Open();
}

void StreamSender::Send(std::string_view message)
{
    frame_.clear();
    AppendFrame(frame_, message, settings_.framing);

    // Becomes true only when this call had to open a connection after an earlier one existed; a
    // write failing on such a fresh connection is not tried a third time.
    bool reconnected = false;
    try {
        if (stream_ && stream_->PeerClosed())
            Drop();
    } catch (...) {
        Drop();
        throw;
    }
    if (!stream_) {
        reconnected = everConnected_;
        Open();
    }
    try {
        stream_->Write(frame_, Deadline::After(settings_.writeTimeoutMs));
        return;
    } catch (const EIdSocketError &error) {
        Drop();
        // A second attempt follows only for an error code IsConnectionLost accepts on a connection
        // not just reopened; timeouts and other errors propagate.
        if (reconnected || !IsConnectionLost(error.ErrorCode()))
            throw;
    } catch (...) {
        Drop();
        throw;
    }
    // The connection broke under this message: one new connection, one more try.
    Open();
    try {
        stream_->Write(frame_, Deadline::After(settings_.writeTimeoutMs));
    } catch (...) {
        Drop();
        throw;
    }
}

void StreamSender::Close()
{
    if (!stream_)
        return;
    const std::string problem = stream_->Close(Deadline::After(settings_.closeTimeoutMs));
    // Reset before raising, so a failed close still leaves the sender disconnected and the next
    // Send reconnects.
    stream_.reset();
    if (!problem.empty())
        throw EIdException(problem);
}

std::string StreamSender::PeerText() const
{
    return EndpointText(settings_.host, settings_.port);
}

void StreamSender::Open()
{
    const TIdIPVersion ipVersion = ChooseIPVersion(settings_.host, settings_.ipVersion);
    const StreamAddress address = ResolveStreamAddress(settings_.host, settings_.port, ipVersion);
    std::unique_ptr<TcpStream> tcp = TcpStream::Connect(address, PeerText(), settings_.connectTimeoutMs);
    if (tls_)
        stream_ = TlsStream::Connect(std::move(tcp), *tls_, *settings_.tls, settings_.host, address,
                                     settings_.connectTimeoutMs);
    else
        stream_ = std::move(tcp);
    // Counts opens after the first: the first Open leaves 0, and a reopen inside Send makes it 1.
    if (everConnected_)
        ++reconnects_;
    everConnected_ = true;
}

void StreamSender::Drop() noexcept
{
    // A zero budget closes without waiting for the peer; being noexcept, it can run inside catch
    // handlers before a rethrow.
    if (stream_)
        (void)stream_->Close(Deadline::After(0));
    stream_.reset();
}
