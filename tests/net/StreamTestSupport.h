#pragma once
// Helpers of the stream transport tests: a StreamListener run on a thread of
// its own so that a sender in the test's thread can handshake with it (the
// raw TCP server of the test's own is in tests/support/RawTcpServer.h).

#include "net/StreamListener.h"
#include "tests/support/RawTcpServer.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
