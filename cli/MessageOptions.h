#pragma once
// What send and encode share: the options that decide the message and how
// it travels, where the message texts come from, and building a message the
// way the syslog client builds one.

#include "base/DateTime.h"
#include "cli/CommandLine.h"
#include "cli/TransportOptions.h"
#include "syslog/IdSysLogMessage.h"
#include "syslog/ReceivedMessage.h"
#include "syslog/StructuredData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct MessageSettings {
    std::string host = "127.0.0.1";
    int32_t port = 514;
    TIdSyslogFacility facility = sfSysLogInternal;
    TIdSyslogSeverity severity = slDebug;
    std::optional<std::string> hostname;   // replaces the local host name
    std::optional<TDateTime> timestamp;    // sent as given, not re-stamped
    int32_t count = 1;                     // sends of each message
    int32_t interval = 0;                  // milliseconds between sends
    std::optional<double> rate;            // most messages per second of a run
    bool sequence = false;                 // "seq=N " before each text

    SyslogFormat format = SyslogFormat::kRfc3164;
    // RFC 5424 header fields, "" for nil; with RFC 3164 the name and process
    // id make the TAG (Rfc3164Tag).
    std::string appName;
    std::string procId;
    std::string msgId;             // RFC 5424 only
    StructuredData structuredData; // RFC 5424 only; nil by default
    bool bom = false;              // RFC 5424 only: a BOM before MSG

    TransportSettings transport;
};

// Adds --host, --port, --facility, --severity, --count, --interval,
// --hostname, --timestamp, --rate, --seq, the format options --format,
// --app-name, --procid, --msgid, --sd and --bom, and the transport options.
void AddMessageOptions(CommandLine &commandLine);

// The options' values; raises UsageError for a value that does not convert,
// an unknown facility or severity name, a refused host name, or a field or
// structured data that the format does not allow.
MessageSettings ReadMessageSettings(const CommandLine &commandLine);

// The RFC 3164 message the syslog client would build for this text (the
// TAG of the settings not included), with the host name and time stamp of
// the settings: Timestamp is the given one, or now.
std::unique_ptr<TIdSysLogMessage> BuildMessage(const MessageSettings &settings, const std::string &text);

// Calls `handle` for the message text of the arguments (all of them joined
// by single spaces) or, when there are none, for each line of standard input
// (without its line break; a CR before the LF is dropped too). `handle`
// returns false to stop early.
void ForEachMessageText(const std::vector<std::string> &arguments,
                        const std::function<bool(const std::string &)> &handle);

// The help block on names, formats and message sources that send and encode share.
std::string MessageOptionsHelp();
