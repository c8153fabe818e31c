/*
 * Declares the message options that send and encode share and reads their values into a
 * MessageSettings, turning every refused value into a UsageError that names its option. It also
 * builds the RFC 3164 message object for one text, and it yields the message texts, either the
 * joined arguments or each line of standard input. AddMessageOptions must be called on the command
 * line before it parses, and ReadMessageSettings after. Within ReadMessageSettings the format is
 * read before the host name is checked, because an RFC 5424 run also holds the host name to that
 * message's rules. Under RFC 3164 the options that only RFC 5424 uses are refused outright.
 */
#include "cli/MessageOptions.h"

#include "base/Clock.h"
#include "cli/IsoTimestamp.h"
#include "cli/LineReader.h"
#include "cli/PriorityNames.h"
#include "syslog/Rfc5424Message.h"
#include "syslog/Rfc5424Text.h"

#include <charconv>
#include <unistd.h>

namespace {

// Far above what any transport here reaches; keeps the schedule's arithmetic sound.
constexpr double kHighestRate = 1e9;

// A positive number of messages per second: decimal digits with an
// optional fraction, nothing else.
double ReadRate(const CommandLine &commandLine)
{
    // The text is checked by hand before from_chars, because from_chars would also accept forms
    // this option refuses, such as an exponent, "inf" or "nan". Only "2.5"-like input gets
    // through.
    const std::string text = commandLine.Value("rate");
    const std::string refusal = "--rate: '" + text + "' is not a number of messages per second above 0";
    // npos here means every character is a digit or a dot. So "1e3" and "-5" stop at this point,
    // as does any text with a space.
    const size_t digitsEnd = text.find_first_not_of("0123456789.");
    // A leading or trailing dot (".5", "5.") is refused, and so is more than one dot ("1.2.3"),
    // where the first and last dot are found at different positions.
    if (text.empty() || digitsEnd != std::string::npos || text.front() == '.' || text.back() == '.'
        || text.find('.') != text.rfind('.'))
        throw UsageError(refusal);
    double rate = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), rate);
    // The whole text must be consumed. A value too large for a double ends in an error code. "0"
    // and "0.000" fail the > 0 test, and anything above kHighestRate is refused as well.
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !(rate > 0) || rate > kHighestRate)
        throw UsageError(refusal);
    return rate;
}

// Probes the name on throwaway message objects, so that the setters' own rules decide. The first
// setter that throws supplies the text of the usage error.
void CheckHostname(const std::string &hostname, SyslogFormat format)
{
    try {
        TIdSysLogMessage probe;
        probe.SetHostname(hostname);
        // An RFC 5424 run also requires the name to pass Rfc5424Message's setter, on top of the
        // RFC 3164 message's setter.
        if (format == SyslogFormat::kRfc5424)
            Rfc5424Message().SetHostname(hostname);
    } catch (const EInvalidSyslogMessage &error) {
        throw UsageError("--hostname: " + error.Message());
    }
}

// The text must equal one of the two format names exactly; any other text is a usage error that
// quotes it.
SyslogFormat ReadFormat(const CommandLine &commandLine)
{
    const std::string text = commandLine.Value("format");
    for (const SyslogFormat format : {SyslogFormat::kRfc3164, SyslogFormat::kRfc5424}) {
        if (text == SyslogFormatName(format))
            return format;
    }
    throw UsageError("--format: '" + text + "' is neither rfc3164 nor rfc5424");
}

// A header field as RFC 5424 allows it (printable US-ASCII, its length); the
// RFC 3164 TAG takes the same, so that it stays one word.
std::string ReadHeaderField(const CommandLine &commandLine, const char *option, std::string_view field,
                            size_t maxLength)
{
    std::string value = commandLine.Value(option);
    // An empty problem string means the value is accepted. Otherwise the problem is reported after
    // the option's name, as in "--msgid: ...".
    if (const std::string problem = Rfc5424Text::HeaderFieldProblem(field, value, maxLength); !problem.empty())
        throw UsageError("--" + std::string(option) + ": " + problem);
    return value;
}

// Options that only an RFC 5424 message has room for.
constexpr const char *kRfc5424Options[] = {"msgid", "sd", "bom"};

// Sets format, appName and procId for both formats. msgId, structuredData and bom are read only
// for RFC 5424; under RFC 3164 they keep their defaults of "", nil and false.
void ReadFormatSettings(const CommandLine &commandLine, MessageSettings &settings)
{
    settings.format = ReadFormat(commandLine);
    settings.appName = ReadHeaderField(commandLine, "app-name", "APP-NAME", Rfc5424Message::kMaxAppNameLength);
    settings.procId = ReadHeaderField(commandLine, "procid", "PROCID", Rfc5424Message::kMaxProcIdLength);
    if (settings.format == SyslogFormat::kRfc3164) {
        // Under RFC 3164, --msgid, --sd and --bom are refused, with "--format rfc5424" as the
        // condition that would allow them.
        commandLine.RefuseUnless(kRfc5424Options, "--format rfc5424");
        // The TAG is written as NAME[ID], so an id with no name has nowhere to go. An app name
        // without a process id is fine.
        if (!settings.procId.empty() && settings.appName.empty())
            throw UsageError("--procid needs --app-name with --format rfc3164 (the TAG is NAME[ID])");
        return;
    }
    settings.msgId = ReadHeaderField(commandLine, "msgid", "MSGID", Rfc5424Message::kMaxMsgIdLength);
    // A parse failure of the structured data becomes a usage error prefixed with "--sd: ". An
    // unset --sd leaves the structured data nil.
    try {
        if (const auto sd = commandLine.ValueIfSet("sd"))
            settings.structuredData = StructuredData::Parse(*sd);
    } catch (const EInvalidSyslogMessage &error) {
        throw UsageError("--sd: " + error.Message());
    }
    settings.bom = commandLine.IsSet("bom");
}

} // namespace

// Options given a fourth argument carry a default value. "seq" and "bom" take no value and are
// read with IsSet. The rest (hostname, timestamp, rate, app-name, procid, msgid, sd) have no
// default and are read only when set.
void AddMessageOptions(CommandLine &commandLine)
{
    commandLine.AddOption("host", "Destination host name, IPv4 or IPv6 address (default 127.0.0.1).", "host", "127.0.0.1");
    commandLine.AddOption("port", "Destination port (default 514); decimal, or hexadecimal after $, x or 0x.",
                          "port", "514");
    commandLine.AddOption("facility", "Facility name, keyword or code (default \"Syslogd\", 5).", "name",
                          "Syslogd");
    commandLine.AddOption("severity", "Severity name, keyword or code (default \"Debug\", 7).", "name", "Debug");
    commandLine.AddOption("count", "Send each message this many times (default 1).", "n", "1");
    commandLine.AddOption("interval", "Milliseconds between two sends; 0 sends as fast as possible (default 0).",
                          "ms", "0");
    commandLine.AddOption("hostname", "Host name written into the message instead of this machine's name.",
                          "name");
    commandLine.AddOption("timestamp",
                          "Local time of the message, YYYY-MM-DDTHH:MM:SS[.mmm], sent as given instead of the "
                          "time of sending (a time in another year is still replaced by the time of sending).",
                          "time");
    commandLine.AddOption("rate",
                          "At most this many messages per second, on a fixed schedule from the first send "
                          "(a late message goes at once, without bunching up more than a few milliseconds' "
                          "worth). Not together with --interval.",
                          "n");
    commandLine.AddOption("seq", "Begin each message's text with \"seq=N \", N counting from 1 in this run.");
    commandLine.AddOption("format", "rfc3164 (the default, as the window sends) or rfc5424.", "name", "rfc3164");
    commandLine.AddOption("app-name",
                          "RFC 5424 APP-NAME; with rfc3164 the TAG \"NAME: \" before the text (at most 48 "
                          "printable ASCII characters).",
                          "name");
    commandLine.AddOption("procid", "RFC 5424 PROCID; with rfc3164 the TAG becomes \"NAME[ID]: \".", "id");
    commandLine.AddOption("msgid", "RFC 5424 MSGID (at most 32 printable ASCII characters).", "id");
    commandLine.AddOption("sd",
                          "RFC 5424 STRUCTURED-DATA, sent byte for byte after a check of its syntax, e.g. "
                          "'[origin ip=\"192.0.2.1\"][x@32473 k=\"v\"]'.",
                          "text");
    commandLine.AddOption("bom", "RFC 5424: put the UTF-8 byte order mark before the text (which must be UTF-8).");
    // The transport options are registered here as well, so that ReadMessageSettings can hand the
    // same command line to ReadTransportSettings.
    AddTransportOptions(commandLine);
}

// Converts the options in a fixed order, and the first refused value throws. A facility or
// severity is accepted in any form that the PriorityNames lookups take, for example "local7",
// "Local Use Seven" or "23".
MessageSettings ReadMessageSettings(const CommandLine &commandLine)
{
    MessageSettings settings;
    settings.host = commandLine.Value("host");
    settings.port = commandLine.IntegerValue("port");
    const std::string facility = commandLine.Value("facility");
    const auto facilityCode = FacilityFromName(facility);
    if (!facilityCode)
        throw UsageError("--facility: unknown facility '" + facility + "'");
    settings.facility = *facilityCode;
    const std::string severity = commandLine.Value("severity");
    const auto severityCode = SeverityFromName(severity);
    if (!severityCode)
        throw UsageError("--severity: unknown severity '" + severity + "'");
    settings.severity = *severityCode;
    settings.count = commandLine.IntegerValue("count", 1);
    settings.interval = commandLine.IntegerValue("interval", 0);
    // rate stays empty unless --rate is given. A bad rate is reported before the clash with
    // --interval is checked. An --interval of 0, which is the default, does not clash.
    if (commandLine.IsSet("rate")) {
        settings.rate = ReadRate(commandLine);
        if (settings.interval > 0)
            throw UsageError("--rate and --interval cannot be used together");
    }
    settings.sequence = commandLine.IsSet("seq");
    // This must run before CheckHostname, which needs settings.format to decide whether the RFC
    // 5424 rules apply as well.
    ReadFormatSettings(commandLine, settings);
    settings.transport = ReadTransportSettings(commandLine);
    settings.hostname = commandLine.ValueIfSet("hostname");
    if (settings.hostname)
        CheckHostname(*settings.hostname, settings.format);
    // ParseIsoLocalTime gives an empty optional for text it cannot read. That empty value is
    // stored first and then turned into the usage error.
    if (const auto timestamp = commandLine.ValueIfSet("timestamp")) {
        settings.timestamp = ParseIsoLocalTime(*timestamp);
        if (!settings.timestamp)
            throw UsageError("--timestamp: '" + *timestamp + "' is not a local time like 2026-12-06T10:58:48");
    }
    return settings;
}

// Builds a fresh message object on every call. Only the text, the facility, the severity, the host
// name and the time stamp are set; no TAG is added here.
std::unique_ptr<TIdSysLogMessage> BuildMessage(const MessageSettings &settings, const std::string &text)
{
    auto message = std::make_unique<TIdSysLogMessage>();
    message->Msg()->SetText(text);
    message->SetFacility(settings.facility);
    message->SetSeverity(settings.severity);
    if (settings.hostname)
        message->SetHostname(*settings.hostname);
    // Without --timestamp, each call stamps the message with the time at which it is built.
    message->SetTimestamp(settings.timestamp ? *settings.timestamp : Clock::Now());
    return message;
}

// With arguments, handle is called exactly once, for example {"disk", "full"} gives "disk full",
// and its result is ignored. Without arguments, lines are read until the input ends or handle
// returns false.
void ForEachMessageText(const std::vector<std::string> &arguments,
                        const std::function<bool(const std::string &)> &handle)
{
    if (!arguments.empty()) {
        std::string text = arguments.front();
        for (size_t i = 1; i < arguments.size(); ++i)
            text += " " + arguments[i];
        handle(text);
        return;
    }
    LineReader input(STDIN_FILENO);
    std::string_view line;
    while (input.Next(line)) {
        // The line is copied into a std::string because handle takes a const std::string
        // reference.
        if (!handle(std::string(line)))
            return;
    }
}

// The fixed text is followed by the transport help and the facility and severity name lists, so
// those lists always match the accepted names.
std::string MessageOptionsHelp()
{
    return "The message is the arguments joined by spaces; without arguments every line of\n"
           "standard input is one message (its line break, and a CR before it, not included).\n"
           "Bytes are sent as given: no character set conversion. Put -- before a message\n"
           "that begins with a dash.\n"
           "\n"
           "Formats: rfc3164 is \"<PRI>Mmm dd hh:mm:ss HOST TEXT\", cut to 1024 bytes on every\n"
           "transport; --app-name and --procid put the TAG \"NAME[ID]: \" before the text\n"
           "(and before --seq's \"seq=N \"). rfc5424 is \"<PRI>1 TIMESTAMP HOST APP-NAME PROCID\n"
           "MSGID STRUCTURED-DATA TEXT\" with microseconds and the local UTC offset (\"Z\" when\n"
           "it is zero), \"-\" for every field not given, never cut; a message over 64 KiB\n"
           "is refused. A field or --sd that RFC 5424 does not allow is a usage error.\n"
           "\n"
           + TransportOptionsHelp() + "\nFacilities (name as in the window, code, keywords; any letter case):\n"
           + FacilityNamesHelp() + "\nSeverities:\n" + SeverityNamesHelp();
}
