#pragma once
// Helpers of the stream transport tests: a raw TCP server of the test's own
// on loopback, and a StreamListener run on a thread of its own so that a
// sender in the test's thread can handshake with it.

#include "net/StreamListener.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// Whether a socket can be bound to ::1 here (containers may lack IPv6).
bool HasIPv6Loopback();

// A port on 127.0.0.1 where nothing listens: bound once, then closed.
int32_t ClosedLoopbackPort();

// Connects a plain blocking socket to port on 127.0.0.1 (or ::1).
int ConnectRaw(int32_t port, bool ipv6 = false);
void WriteRaw(int socket, const std::string &bytes);

struct ReceivedMessage {
    std::string message;
    TIdSocketAddress peer;
};

class ListenerThread {
public:
    // Opens the listener at once (so Port is known) and polls it on a thread
    // until destroyed, for at most maxRunMs.
    explicit ListenerThread(StreamListenerSettings settings, int maxRunMs = 30000);
    ~ListenerThread();
    ListenerThread(const ListenerThread &) = delete;
    ListenerThread &operator=(const ListenerThread &) = delete;

    int32_t Port() const { return port_; }
    // Waits until count messages have arrived or timeoutMs passed; returns
    // what arrived.
    std::vector<ReceivedMessage> WaitForMessages(size_t count, int timeoutMs = 5000);
    // Waits until count problems have been reported or timeoutMs passed.
    std::vector<std::string> WaitForProblems(size_t count, int timeoutMs = 5000);
    std::vector<ReceivedMessage> Messages();
    // Stops (or resumes) polling: clients then find nobody reading.
    void SetPaused(bool paused);

private:
    void Run(int maxRunMs);

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<ReceivedMessage> messages_;
    std::vector<std::string> problems_;
    bool stop_ = false;
    bool paused_ = false;
    StreamListener listener_;
    int32_t port_ = 0;
    std::thread thread_;
};
