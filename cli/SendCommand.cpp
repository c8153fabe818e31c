// send: the window's datagrams a message at a time through the syslog
// client, or many in batches; every other format and transport in batches.

#include "cli/BatchSendRun.h"
#include "cli/Commands.h"
#include "cli/LineReader.h"
#include "cli/MessageEncoder.h"
#include "cli/MessageOptions.h"
#include "cli/SendRun.h"
#include "cli/StopSignal.h"
#include "cli/StreamSink.h"
#include "cli/UdpBatchSink.h"
#include "net/IPVersionChoice.h"
#include "net/IdStack.h"
#include "syslog/IdSysLog.h"

#include <unistd.h>

namespace {

// The help that send's command line prints: the usage, a description, what the command reports,
// the shared message help, and examples.
CommandHelp SendHelp()
{
    return {"send", "[message...]",
            "Send syslog messages to a collector. By default each message is one UDP datagram\n"
            "built and sent by the same code as the Tidemark window: PRI, local time, this\n"
            "machine's host name, the text. --format rfc5424 and --transport tcp or tls\n"
            "send RFC 5424 messages and use TCP or TLS (RFC 6587, RFC 5425).",
            "Prints a summary on standard output: sent, failed, elapsed time and rate. A\n"
            "failed send prints the system's message on standard error (a failure that\n"
            "repeats is printed once and counted); over UDP the run goes on with the next\n"
            "send, over tcp and tls it stops (see below); the exit status is 1. A message\n"
            "counts as sent once the system has taken all of it; over TLS, the messages of\n"
            "a connection the collector refuses after the handshake count as failed. Ctrl-C\n"
            "stops a long run and still prints the summary.\n"
            "On a terminal, standard error shows a progress line (sent, failed, current rate).\n"
            "\n"
            "Many messages (--count above 1, or standard input) without --interval go to\n"
            "the system in batches, each datagram byte for byte what encode prints for the\n"
            "same text and second. --rate N sends at most N a second on a fixed schedule;\n"
            "--seq numbers the messages for listen --seq, which counts what went missing.\n"
            "\n" + MessageOptionsHelp()
                + "\nExamples:\n"
                  "  tidemark-cli send \"hello collector\"\n"
                  "  tidemark-cli send --host 127.0.0.1 --port 514 --facility \"Local Use Seven\" "
                  "--severity err \"disk full\"\n"
                  "  tidemark-cli send --port '$202' --facility local7 --severity 3 \"same port as 514\"\n"
                  "  tidemark-cli send --count 1000 --interval 10 \"load test\"\n"
                  "  tidemark-cli send --port 5514 --seq --count 200000 --rate 20000 \"load test\"\n"
                  "  tail -F /var/log/app.log | tidemark-cli send --facility local0 --severity info\n"
                  "  tidemark-cli send --transport tcp --port 514 --app-name backup --procid 42 \"done\"\n"
                  "  tidemark-cli send --transport tls --host logs.example.org --port 6514 \\\n"
                  "      --ca-file ca.pem --format rfc5424 --app-name backup --msgid END \\\n"
                  "      --sd '[backup@32473 files=\"1204\"]' \"backup done\"\n"
                  "  tidemark-cli send --transport tls --host 192.0.2.10 --port 6514 --ca-file ca.pem \\\n"
                  "      --server-name logs.example.org --cert-file me.pem --key-file me.key \"hello\"\n"};
}

// Reads the messages (arguments, or lines of standard input) into the run and
// delivers them, then closes the sink; the summary follows.
int RunInBatches(MessageSink &sink, const MessageSettings &settings, const std::vector<std::string> &messages)
{
    // The progress line is shown only when standard error is a terminal.
    BatchSendRun run(sink, settings, isatty(STDERR_FILENO) != 0);
    if (!messages.empty()) {
        // With arguments there is one joined text, which is sent --count times by the run.
        ForEachMessageText(messages, [&](const std::string &text) { return run.Send(text); });
    } else {
        LineReader input(STDIN_FILENO);
        std::string_view line;
        // Reading stops at the end of input or when Send returns false. When no further input is
        // ready, the batch is flushed so that a slow producer's lines are not held back.
        while (input.Next(line) && run.Send(line)) {
            // A producer that pauses gets its lines sent before the wait.
            if (!input.Ready())
                run.Flush();
        }
    }
    // Finish runs after the last Send, so the summary and exit status include the last batch and
    // the closing of the sink.
    run.Finish();
    run.PrintSummary();
    return run.ExitStatus();
}

// Datagrams. RFC 3164 as the window sends: a message at a time through the
// syslog client, or many in batches (--count above 1, or standard input,
// without an interval), each datagram the same either way. RFC 5424 always
// in batches.
int SendDatagrams(const MessageSettings &settings, TIdIPVersion ipVersion, const std::vector<std::string> &messages)
{
    // Holds the shared stack, whose captured host name the messages carry.
    TIdSysLog sysLog;
    sysLog.SetIPVersion(ipVersion);
    sysLog.SetHost(settings.host);
    sysLog.SetPort(settings.port);
    // --count 1 with one argument goes through the syslog client, and so does any --interval above
    // 0. --count 5, or reading standard input with an interval of 0, goes in batches. For example,
    // --count 1000 --interval 10 still sends one at a time.
    const bool batches = settings.interval == 0 && (settings.count > 1 || messages.empty());
    // RFC 5424 always takes the batch path, even for a single message, so the syslog client sends
    // only RFC 3164.
    if (batches || settings.format == SyslogFormat::kRfc5424) {
        UdpBatchSink sink(*SharedStack(), settings.host, settings.port, ipVersion);
        return RunInBatches(sink, settings, messages);
    }
    // The one-at-a-time path. Each text goes through the syslog client configured above, and there
    // is no sink to close.
    SendRun run(sysLog, settings, isatty(STDERR_FILENO) != 0);
    ForEachMessageText(messages, [&](const std::string &text) { return run.Send(text); });
    run.PrintSummary();
    return run.ExitStatus();
}

} // namespace

// Parses, reads the settings, checks every argument text, and only then picks a transport. A usage
// error therefore ends the command before anything is sent.
int RunSend(const std::vector<std::string> &arguments)
{
    CommandLine commandLine(SendHelp());
    AddMessageOptions(commandLine);
    // When Parse returns false, the command ends with the success status and nothing is sent.
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    const MessageSettings settings = ReadMessageSettings(commandLine);
    const std::vector<std::string> messages = commandLine.Positional();
    // Only argument texts are checked in advance. Lines of standard input are not checked at this
    // point.
    if (!messages.empty())
        ForEachMessageText(messages, [&](const std::string &text) {
            CheckMessageText(settings, text);
            return true;
        });
    // Installed after all the checks, just before the first send.
    InstallStopSignal();

    const TransportSettings &transport = settings.transport;
    // TCP and TLS always go through the stream sink in batches, whatever the format, count or
    // interval.
    if (transport.transport != Transport::Udp) {
        StreamSink sink(StreamSenderSettingsFor(settings.host, settings.port, transport));
        return RunInBatches(sink, settings, messages);
    }
    // UDP picks the IP version from the host and the --ip option before choosing between the
    // client and batches.
    return SendDatagrams(settings, ChooseIPVersion(settings.host, transport.ipVersion), messages);
}
