#pragma once
// One run of listen over UDP: datagrams read in batches from a bound
// socket, each handed to the report (JSON line, count, sequence number).
// The summary accounts for every datagram the kernel dropped on the socket,
// also those after the last one read.

#include "cli/ListenReport.h"
#include "cli/ListenSettings.h"
#include "net/UdpBatchReceiver.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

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
    bool Done() const;
    int NextWait() const;
    const std::string &SenderText(const sockaddr_storage &sender);

    const ListenSettings &settings_;
    UdpBatchReceiver receiver_;
    ListenReport report_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    sockaddr_storage lastSender_{};
    std::string lastSenderText_;
};
