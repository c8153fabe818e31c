// send: one datagram per message; a message at a time through the syslog
// client, or many in batches.

#include "cli/BatchSendRun.h"
#include "cli/Commands.h"
#include "cli/LineReader.h"
#include "cli/MessageOptions.h"
#include "cli/SendRun.h"
#include "cli/StopSignal.h"
#include "cli/UdpBatchSink.h"
#include "net/IdAddressText.h"
#include "net/IdStack.h"
#include "syslog/IdSysLog.h"

#include <unistd.h>

namespace {

CommandHelp SendHelp()
{
    return {"send", "[message...]",
            "Send one syslog datagram per message over UDP, built and sent by the same code\n"
            "as the Tidemark window: PRI, local time, this machine's host name, the text.",
            "Prints a summary on standard output: sent, failed, elapsed time and rate. A\n"
            "failed send prints the system's message on standard error (a failure that\n"
            "repeats is printed once and counted); the run goes on with the next send and\n"
            "the exit status is 1. Ctrl-C stops a long run and still prints the summary.\n"
            "On a terminal, standard error shows a progress line (sent, failed, current rate).\n"
            "\n"
            "Many messages (--count above 1, or standard input) without --interval go to\n"
            "the system in batches, each datagram byte for byte what encode prints for the\n"
            "same text and second. --rate N sends at most N a second on a fixed schedule;\n"
            "--seq numbers the messages for listen --seq, which counts what went missing.\n"
            "\n"
                + MessageOptionsHelp()
                + "\nExamples:\n"
                  "  tidemark-cli send \"hello collector\"\n"
                  "  tidemark-cli send --host 127.0.0.1 --port 514 --facility \"Local Use Seven\" "
                  "--severity err \"disk full\"\n"
                  "  tidemark-cli send --port '$202' --facility local7 --severity 3 \"same port as 514\"\n"
                  "  tidemark-cli send --count 1000 --interval 10 \"load test\"\n"
                  "  tidemark-cli send --port 5514 --seq --count 200000 --rate 20000 \"load test\"\n"
                  "  tail -F /var/log/app.log | tidemark-cli send --facility local0 --severity info\n"};
}

// Many messages without an interval: encoded once per second and sent in
// batches; the datagrams are those the message-at-a-time run would send.
int SendInBatches(TIdSysLog &sysLog, const MessageSettings &settings, const std::vector<std::string> &messages)
{
    UdpBatchSink sink(*SharedStack(), settings.host, settings.port, sysLog.IPVersion());
    BatchSendRun run(sink, settings, isatty(STDERR_FILENO) != 0);
    if (!messages.empty()) {
        ForEachMessageText(messages, [&](const std::string &text) { return run.Send(text); });
    } else {
        LineReader input(STDIN_FILENO);
        std::string_view line;
        while (input.Next(line) && run.Send(line)) {
            // A producer that pauses gets its lines sent before the wait.
            if (!input.Ready())
                run.Flush();
        }
    }
    run.Flush();
    run.PrintSummary();
    return run.ExitStatus();
}

} // namespace

int RunSend(const std::vector<std::string> &arguments)
{
    CommandLine commandLine(SendHelp());
    AddMessageOptions(commandLine);
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    const MessageSettings settings = ReadMessageSettings(commandLine);

    TIdSysLog sysLog;
    sysLog.SetIPVersion(IPVersionOfHostText(settings.host));
    sysLog.SetHost(settings.host);
    sysLog.SetPort(settings.port);
    InstallStopSignal();
    const std::vector<std::string> messages = commandLine.Positional();
    if (settings.interval == 0 && (settings.count > 1 || messages.empty()))
        return SendInBatches(sysLog, settings, messages);
    SendRun run(sysLog, settings, isatty(STDERR_FILENO) != 0);
    ForEachMessageText(messages, [&](const std::string &text) { return run.Send(text); });
    run.PrintSummary();
    return run.ExitStatus();
}
