#pragma once
// How send carries its messages: UDP datagrams (the default, as the window
// sends them), or one TCP or TLS connection for the whole run with each
// message framed; which address family reaches the host; and the TLS
// client's certificates. listen shares the transport names.

#include "cli/CommandLine.h"
#include "net/IPVersionChoice.h"
#include "net/StreamFraming.h"
#include "net/StreamSender.h"
#include "net/TlsContext.h"

#include <optional>
#include <string>
#include <string_view>

enum class Transport { Udp, Tcp, Tls };

// "udp", "tcp", "tls".
std::string_view TransportName(Transport transport);
// Raises UsageError naming the option for any other text.
Transport TransportFromOption(const CommandLine &commandLine);

struct TransportSettings {
    Transport transport = Transport::Udp;
    StreamFraming framing = StreamFraming::OctetCounting; // tcp and tls only
    IPVersionChoice ipVersion = IPVersionChoice::Automatic;
    TlsClientSettings tls; // tls only
};

// Adds --transport, --framing, --ip-version, --ca-file, --cert-file,
// --key-file, --server-name and --insecure.
void AddTransportOptions(CommandLine &commandLine);

// The options' values. Raises UsageError for an unknown name, and for a
// stream or TLS option given with a transport that has no use for it.
TransportSettings ReadTransportSettings(const CommandLine &commandLine);

// The stream sender's settings for a tcp or tls run to host:port.
StreamSenderSettings StreamSenderSettingsFor(const std::string &host, int32_t port, const TransportSettings &transport);

// The help block on transports, framing and TLS that send and encode share.
std::string TransportOptionsHelp();
