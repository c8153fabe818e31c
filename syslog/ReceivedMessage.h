#pragma once
// A received syslog message as the listener and the window show it,
// whichever format it came in. Each text is decoded on its own: one that
// starts with "<PRI>1 " (PRI of 1 to 3 digits, 0 to 191) is RFC 5424, every
// other goes through the RFC 3164 decoding of TIdSysLogMessage.

#include "base/DateTime.h"
#include "syslog/IdSysLogMessage.h"
#include "syslog/Rfc5424Message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class SyslogFormat : uint8_t { kRfc3164, kRfc5424 };

// "rfc3164" or "rfc5424".
const char *SyslogFormatName(SyslogFormat format) noexcept;

// Whether the text starts the way an RFC 5424 message does: "<PRI>1 ".
bool LooksLikeRfc5424(std::string_view text) noexcept;

struct ReceivedMessage {
    SyslogFormat format = SyslogFormat::kRfc3164;
    std::string sender; // the peer's address text; empty when not known
    // The text decoded: for RFC 3164 its first 1024 bytes, for RFC 5424 all of it.
    std::string raw;

    TIdSyslogPRI pri = 13;
    TIdSyslogFacility facility = sfUserLevel;
    TIdSyslogSeverity severity = slNotice;

    // RFC 3164: the header's local time, or the time of receipt when the
    // header is missing. RFC 5424: the TIMESTAMP's instant in the receiver's
    // local time (TZ), to the millisecond; 0 when nil.
    TDateTime timestamp = 0;
    // RFC 5424 only: the TIMESTAMP as decoded; nothing when nil or RFC 3164.
    std::optional<Rfc5424Timestamp> rfc5424Timestamp;

    // RFC 3164: the header's host name, or the sender when the header is
    // missing. RFC 5424: HOSTNAME, "" when nil.
    std::string hostname;

    // RFC 5424 only ("" when nil, and for RFC 3164).
    std::string appName;
    std::string procId;
    std::string msgId;
    StructuredData structuredData;
    bool bom = false;

    // The MSG bytes (for RFC 5424 without the BOM).
    std::string msg;

    // RFC 3164 only: the TAG's process name, its process id (nothing when
    // the TAG has none or its brackets hold no integer) and the text after
    // the TAG.
    std::string process;
    std::optional<int32_t> pid;
    std::string content;

    // Why a text that starts like RFC 5424 was read as RFC 3164 instead
    // (the RFC 5424 decoding's error); empty otherwise.
    std::string rfc5424Error;
};

// Decodes received texts one after another, reusing its RFC 3164 message
// object (creating one per datagram would cost more than the decoding).
// Never raises for any input.
class ReceivedMessageDecoder {
public:
    ReceivedMessageDecoder();
    ~ReceivedMessageDecoder();
    ReceivedMessageDecoder(const ReceivedMessageDecoder &) = delete;
    ReceivedMessageDecoder &operator=(const ReceivedMessageDecoder &) = delete;

    ReceivedMessage Decode(std::string_view bytes, const std::string &senderAddress);

private:
    void DecodeRfc3164(std::string_view bytes, const std::string &senderAddress, ReceivedMessage &message);

    TIdSysLogMessage rfc3164_;
};
