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

class TIdSysLogMessage;

// The text as a quoted JSON string.
std::string JsonString(std::string_view bytes);

// One line (without the line break) with the keys sender, raw, pri, facility,
// facility_name, severity, severity_name, timestamp, hostname, msg, process,
// pid and content. sender is null when the message came with no address;
// pid is null when the TAG carries none or its brackets hold no integer.
std::string MessageJson(const TIdSysLogMessage &message, bool hasSender);
