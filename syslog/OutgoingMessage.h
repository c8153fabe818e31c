#pragma once
// The message one send puts out, built from what the sender chose beside the
// text: RFC 3164 exactly as the syslog client builds it, with a TAG in front
// of the text when an app-name is given, or RFC 5424 with its header fields
// and structured data. Both are stamped with the current time (Clock seam)
// and carry the local host name.

#include "syslog/IdSysLogMessage.h"
#include "syslog/ReceivedMessage.h"

#include <cstddef>
#include <string>
#include <string_view>

struct OutgoingMessageFields {
    SyslogFormat format = SyslogFormat::kRfc3164;
    // RFC 3164: the TAG's name and, with a name only, its "[ID]".
    // RFC 5424: APP-NAME and PROCID. Empty means none ("-").
    std::string appName;
    std::string procId;
    // RFC 5424 only: MSGID, and the whole STRUCTURED-DATA field ("-": none).
    std::string msgId;
    std::string structuredData = "-";

    bool operator==(const OutgoingMessageFields &) const = default;
};

// "NAME: " for an app-name alone, "NAME[ID]: " with a procid, and nothing
// without an app-name ("" or "-").
std::string Rfc3164Tag(std::string_view appName, std::string_view procId);

struct OutgoingMessage {
    // The message as it goes out: the whole datagram, or what one stream
    // frame carries.
    std::string text;
    // RFC 3164 only: how many bytes of TAG and text lie beyond the 1024-byte
    // limit and are not sent.
    size_t cutBytes = 0;
};

// Raises EInvalidRfc5424Message for an app-name, procid, msgid or
// structured data that RFC 5424 does not allow (the checks hold for the
// RFC 3164 TAG too), or an RFC 5424 message longer than 65536 bytes.
OutgoingMessage ComposeOutgoingMessage(const OutgoingMessageFields &fields, TIdSyslogFacility facility,
                                       TIdSyslogSeverity severity, const std::string &text);
