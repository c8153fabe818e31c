#pragma once
// The bytes one send puts on the wire under the send options: the message
// built in the chosen format and, over TCP and TLS, framed. The preview
// shows exactly these bytes and the send path sends the same message.

#include "app/SendOptions.h"
#include "syslog/IdSysLogMessage.h"

#include <cstddef>
#include <string>

struct WireMessage {
    std::string message; // the syslog message: a UDP datagram's whole content
    std::string wire;    // what goes on the wire: the message, framed for a stream
    size_t cutBytes = 0; // RFC 3164: bytes of the text beyond the 1024-byte limit
};

// Raises EInvalidRfc5424Message as ComposeOutgoingMessage does.
WireMessage ComposeWireMessage(const SendOptions &options, TIdSyslogFacility facility, TIdSyslogSeverity severity,
                               const std::string &text);
