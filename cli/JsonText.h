#pragma once
// JSON output of decoded messages, one object per line.
//
// Syslog texts are bytes, not necessarily UTF-8. Valid UTF-8 sequences pass
// through unchanged; every byte that is not part of one is written as the
// escape \u00XX of its Latin-1 value, so the output is valid JSON for any
// input and no byte is silently lost. (A \u0080..\u00FF escape therefore
// always stands for a raw byte: proper UTF-8 text never produces one.)

#include <string>
#include <string_view>

struct ReceivedMessage;

// The text as a quoted JSON string.
std::string JsonString(std::string_view bytes);

// One line (without the line break) for a decoded message, with the keys
// sender, format ("rfc3164" or "rfc5424"), raw, pri, facility,
// facility_name, severity, severity_name, timestamp, hostname and msg, and
//   for rfc3164: process, pid and content (the TAG's name and process id,
//                the text after the TAG);
//   for rfc5424: app_name, procid, msgid and structured_data.
// sender is null when the message came with no address; pid is null when
// the TAG carries none or its brackets hold no integer; an RFC 5424 field
// that is nil ("-") is null. structured_data is an object of SD-IDs, each an
// object of parameter names, each a list of its values in order (a name may
// repeat): {"origin":{"ip":["192.0.2.1","192.0.2.2"]}}. timestamp is local
// time to the second (an RFC 5424 TIMESTAMP converted to the local zone);
// raw keeps the TIMESTAMP as sent.
std::string MessageJson(const ReceivedMessage &message, bool hasSender);
// The same line appended to out, for a caller that reuses one buffer.
void AppendMessageJson(std::string &out, const ReceivedMessage &message, bool hasSender);
