/*
 * Builds the message once, then frames it only for stream transports; the unframed text stays
 * alongside as the UDP datagram.
 */
#include "app/WireMessage.h"

#include "net/StreamFraming.h"

WireMessage ComposeWireMessage(const SendOptions &options, TIdSyslogFacility facility, TIdSyslogSeverity severity,
                               const std::string &text)
{
    OutgoingMessage outgoing = ComposeOutgoingMessage(options.message, facility, severity, text);
    WireMessage result;
    result.wire = options.IsStream() ? Frame(outgoing.text, options.framing) : outgoing.text;
    result.message = std::move(outgoing.text);
    result.cutBytes = outgoing.cutBytes;
    return result;
}
