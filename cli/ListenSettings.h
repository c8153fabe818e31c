#pragma once
// What one run of listen was asked for.

#include "cli/TransportOptions.h"
#include "net/TlsContext.h"

#include <cstdint>
#include <optional>
#include <string>

struct ListenSettings {
    Transport transport = Transport::Udp;
    std::string address;
    int32_t port = 514;
    std::optional<int32_t> count;         // stop after this many messages
    std::optional<int32_t> timeout;       // stop after this many seconds
    std::optional<int32_t> receiveBuffer; // bytes asked for the socket's receive buffer
    bool quiet = false;                   // counts only, no JSON lines
    bool sequence = false;                // account for "seq=N" numbers
    TlsServerSettings tls;                // tls: the certificate, its key, and a CA for clients
};
