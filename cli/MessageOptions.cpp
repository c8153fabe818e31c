#include "cli/MessageOptions.h"

#include "base/Clock.h"
#include "cli/LineReader.h"
#include "cli/IsoTimestamp.h"
#include "cli/PriorityNames.h"

#include <charconv>
#include <unistd.h>

namespace {

// Far above what any transport here reaches; keeps the schedule's arithmetic sound.
constexpr double kHighestRate = 1e9;

// A positive number of messages per second: decimal digits with an
// optional fraction, nothing else.
double ReadRate(const CommandLine &commandLine)
{
    const std::string text = commandLine.Value("rate");
    const std::string refusal = "--rate: '" + text + "' is not a number of messages per second above 0";
    const size_t digitsEnd = text.find_first_not_of("0123456789.");
    if (text.empty() || digitsEnd != std::string::npos || text.front() == '.' || text.back() == '.'
        || text.find('.') != text.rfind('.'))
        throw UsageError(refusal);
    double rate = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), rate);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !(rate > 0) || rate > kHighestRate)
        throw UsageError(refusal);
    return rate;
}

void CheckHostname(const std::string &hostname)
{
    try {
        TIdSysLogMessage probe;
        probe.SetHostname(hostname);
    } catch (const EInvalidSyslogMessage &error) {
        throw UsageError("--hostname: " + error.Message());
    }
}

} // namespace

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
}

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
    if (commandLine.IsSet("rate")) {
        settings.rate = ReadRate(commandLine);
        if (settings.interval > 0)
            throw UsageError("--rate and --interval cannot be used together");
    }
    settings.sequence = commandLine.IsSet("seq");
    settings.hostname = commandLine.ValueIfSet("hostname");
    if (settings.hostname)
        CheckHostname(*settings.hostname);
    if (const auto timestamp = commandLine.ValueIfSet("timestamp")) {
        settings.timestamp = ParseIsoLocalTime(*timestamp);
        if (!settings.timestamp)
            throw UsageError("--timestamp: '" + *timestamp + "' is not a local time like 2026-12-06T10:58:48");
    }
    return settings;
}

std::unique_ptr<TIdSysLogMessage> BuildMessage(const MessageSettings &settings, const std::string &text)
{
    auto message = std::make_unique<TIdSysLogMessage>();
    message->Msg()->SetText(text);
    message->SetFacility(settings.facility);
    message->SetSeverity(settings.severity);
    if (settings.hostname)
        message->SetHostname(*settings.hostname);
    message->SetTimestamp(settings.timestamp ? *settings.timestamp : Clock::Now());
    return message;
}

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
        if (!handle(std::string(line)))
            return;
    }
}

std::string MessageOptionsHelp()
{
    return "The message is the arguments joined by spaces; without arguments every line of\n"
           "standard input is one message (its line break, and a CR before it, not included).\n"
           "Bytes are sent as given: no character set conversion. Put -- before a message\n"
           "that begins with a dash.\n"
           "\n"
           "Facilities (name as in the window, code, keywords; any letter case):\n"
        + FacilityNamesHelp()
        + "\nSeverities:\n" + SeverityNamesHelp();
}
