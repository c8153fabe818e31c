#pragma once
// A TCP connection on a non-blocking socket: connect, write, read and close,
// each bounded in time. Writes never raise SIGPIPE.

#include "net/ByteStream.h"
#include "net/OwnedSocket.h"

#include <cstdint>
#include <memory>

struct StreamAddress;

class TcpStream : public ByteStream {
public:
    // Connects to address within timeoutMs. peerText names the endpoint in
    // errors: "connect to 127.0.0.1:6514 timed out after 5000 ms"; a refusal
    // is the socket error "Socket Error # 10061\r\nConnection refused.".
    static std::unique_ptr<TcpStream> Connect(const StreamAddress &address, const std::string &peerText,
                                              int32_t timeoutMs);

    // Takes a connected socket (one a listener accepted), made non-blocking.
    TcpStream(OwnedSocket socket, std::string peerText);

    void Write(std::string_view bytes, const Deadline &deadline) override;
    ReadResult Read(char *buffer, size_t capacity, const Deadline &deadline) override;
    bool PeerClosed() override;
    std::string Close(const Deadline &deadline) noexcept override;
    int Handle() const override { return socket_.Get(); }

    // Half-closes for sending (TCP FIN) without closing the socket.
    void ShutdownSending();

private:
    OwnedSocket socket_;
};
