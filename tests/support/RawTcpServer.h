#pragma once
// A raw TCP server of the test's own on loopback, and plain socket helpers
// around it: a port where nothing listens, a blocking connect and write
// (the loopback address helpers come with it).

#include "tests/support/LoopbackAddress.h"

#include <cstdint>
#include <string>

// A listening TCP socket on 127.0.0.1 (or ::1) and a port the system picks.
// Connections complete in its backlog before Accept, so a single-threaded
// test can connect, write, then accept and read.
class RawTcpServer {
public:
    explicit RawTcpServer(bool ipv6 = false, int backlog = 16, int receiveBuffer = 0);
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer &) = delete;
    RawTcpServer &operator=(const RawTcpServer &) = delete;

    int32_t Port() const { return port_; }
    // The next connection, or -1 when none comes within timeoutMs.
    int Accept(int timeoutMs = 2000);
    // Reads from client until it holds size bytes, the peer ends, or timeoutMs.
    static std::string Read(int client, size_t size, int timeoutMs = 2000);
    // Closes client with a reset (SO_LINGER 0) instead of an orderly end.
    static void Reset(int client);
    // Closes the listening socket; connects to the port are refused after it.
    void CloseListener();

private:
    int socket_ = -1;
    int32_t port_ = 0;
};

// A port on 127.0.0.1 where nothing listens: bound once, then closed.
int32_t ClosedLoopbackPort();

// Connects a plain blocking socket to port on 127.0.0.1 (or ::1).
int ConnectRaw(int32_t port, bool ipv6 = false);
void WriteRaw(int socket, const std::string &bytes);
