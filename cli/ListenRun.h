#pragma once
// One run of listen: datagrams read in batches from a bound UDP socket,
// printed as JSON lines (unless quiet), counted, and with --seq checked for
// missing, duplicated and late sequence numbers. The summary accounts for
// every datagram the kernel dropped on the socket, also those after the last
// one read.

#include "cli/SequenceTracker.h"
#include "net/UdpBatchReceiver.h"
#include "syslog/IdSysLogMessage.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct ListenSettings {
    std::string address;
    int32_t port = 514;
    std::optional<int32_t> count;   // stop after this many datagrams
    std::optional<int32_t> timeout; // stop after this many seconds
    std::optional<int32_t> receiveBuffer; // bytes asked for the socket's receive buffer
    bool quiet = false;             // counts only, no JSON lines
    bool sequence = false;          // account for "seq=N" numbers
};

class ListenRun {
public:
    // socket: bound, owned by the caller.
    ListenRun(int socket, const ListenSettings &settings);

    // Receives until the count, the deadline or a stop request, then reads
    // what was already waiting at that moment.
    void Run();

    // "received R, dropped by the system K" and, with --seq,
    // "received R, missing M, duplicated D, out of order O", on standard error.
    void PrintSummary() const;

private:
    // Reads and handles one batch; how many datagrams it held.
    size_t ReceiveBatch(int timeoutMs);
    bool CountReached() const;
    bool Done() const;
    int NextWait() const;
    void Handle(std::string_view datagram, const sockaddr_storage &sender);
    const std::string &SenderText(const sockaddr_storage &sender);

    const ListenSettings &settings_;
    UdpBatchReceiver receiver_;
    SequenceTracker tracker_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    TIdSysLogMessage message_;
    TIdBytes datagram_;
    sockaddr_storage lastSender_{};
    std::string lastSenderText_;
    uint64_t received_ = 0;
};
