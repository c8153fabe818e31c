#pragma once
// One run of listen over UDP: datagrams read in batches from a bound
// socket, each handed to the report (JSON line, count, sequence number).
// The summary accounts for every datagram the kernel dropped on the socket,
// also those after the last one read.

#include "cli/ListenLoop.h"
#include "cli/ListenReport.h"
#include "cli/ListenSettings.h"
#include "net/UdpBatchReceiver.h"

#include <cstdint>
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
    const std::string &SenderText(const sockaddr_storage &sender);

    const ListenSettings &settings_;
    UdpBatchReceiver receiver_;
    ListenReport report_;
    ListenLoop loop_;
    sockaddr_storage lastSender_{};
    std::string lastSenderText_;
};
