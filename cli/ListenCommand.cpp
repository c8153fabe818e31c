// listen: receive datagrams on a local address and print them as decode does.

#include "base/Exceptions.h"
#include "cli/Commands.h"
#include "cli/CommandLine.h"
#include "cli/ListenRun.h"
#include "cli/Output.h"
#include "cli/StopSignal.h"
#include "net/IdAddressText.h"
#include "net/IdUDPClient.h"
#include "net/LocalBinding.h"
#include "net/UdpBatchReceiver.h"

#include <cstdio>

namespace {

CommandHelp ListenHelp()
{
    return {"listen", "",
            "Receive syslog datagrams on a local address and port and print each as one\n"
            "JSON object per line, with the keys of decode; sender is the address the\n"
            "datagram came from, and the host name when its header is missing.",
            "Stops after --count datagrams, after --timeout seconds, or at Ctrl-C, whichever\n"
            "comes first (without either option it runs until Ctrl-C); on a stop, what has\n"
            "already arrived is still read (for at most a second). Standard error shows\n"
            "\"listening on ADDRESS:PORT\" when ready (useful with --port 0, which lets the\n"
            "system pick a free port), the receive buffer's size, and at the end\n"
            "\"received R, dropped by the system K\": K counts every datagram the system\n"
            "dropped on this socket because the listener fell behind, up to the end.\n"
            "With --seq a second line follows: \"received R, missing M, duplicated D, out of\n"
            "order O\", from the first \"seq=N\" of each message's text (out of order: a number\n"
            "below the highest so far that was not seen before). Missing counts the numbers\n"
            "up to the highest seen, or up to --count when that is higher.\n"
            "Exit status: 0, also when nothing arrived; 1 when the address cannot be bound.\n"
            "\n"
            "Examples:\n"
            "  tidemark-cli listen --port 5514 --count 1 --timeout 10 &\n"
            "  tidemark-cli send --port 5514 \"is anyone there\"\n"
            "  tidemark-cli listen --bind 0.0.0.0 --port 514 --timeout 60 > received.jsonl\n"
            "  tidemark-cli listen --port 5514 --quiet --seq --count 200000 --timeout 30 &\n"
            "  tidemark-cli send --port 5514 --seq --count 200000 --rate 20000 \"load test\"\n"};
}

// What the socket's receive buffer is raised to unless --rcvbuf says
// otherwise: room for a burst of some hundred thousand small datagrams.
constexpr int32_t kDefaultReceiveBuffer = 32 * 1024 * 1024;
// A larger stdout buffer: JSON lines go out a batch at a time.
constexpr size_t kOutputBufferSize = 256 * 1024;

ListenSettings ReadListenSettings(const CommandLine &commandLine)
{
    ListenSettings settings;
    settings.address = commandLine.Value("bind");
    settings.port = commandLine.IntegerValue("port", 0, IdPortMax);
    if (commandLine.IsSet("count"))
        settings.count = commandLine.IntegerValue("count", 1, INT32_MAX);
    if (commandLine.IsSet("timeout"))
        settings.timeout = commandLine.IntegerValue("timeout", 0, INT32_MAX / 1000);
    if (commandLine.IsSet("rcvbuf"))
        settings.receiveBuffer = commandLine.IntegerValue("rcvbuf", 1, INT32_MAX / 2);
    settings.quiet = commandLine.IsSet("quiet");
    settings.sequence = commandLine.IsSet("seq");
    return settings;
}

// Binds the client's socket to the address and port; returns where it listens.
std::string Bind(TIdUDPClient &client, const ListenSettings &settings)
{
    const TIdSocketAddress bound = BindToLocalAddress(client, settings.address, settings.port);
    const bool v6 = IPVersionOfHostText(bound.address) == Id_IPv6;
    return (v6 ? "[" : "") + bound.address + (v6 ? "]" : "") + ":" + std::to_string(bound.port);
}

// Raises the receive buffer as far as the system allows, or sets the size asked for.
void SizeReceiveBuffer(int socket, const ListenSettings &settings)
{
    const int size = UdpBatchReceiver::SetReceiveBuffer(socket, settings.receiveBuffer.value_or(kDefaultReceiveBuffer));
    WriteErr("receive buffer " + std::to_string(size) + " bytes\n");
}

} // namespace

int RunListen(const std::vector<std::string> &arguments)
{
    CommandLine commandLine(ListenHelp());
    commandLine.AddOption("bind", "Local address to listen on: 127.0.0.1 (the default), ::1, 0.0.0.0 or ::.",
                          "address", "127.0.0.1");
    commandLine.AddOption("port", "Local port (default 514; 0 picks a free one).", "port", "514");
    commandLine.AddOption("count", "Stop after this many datagrams.", "n");
    commandLine.AddOption("timeout", "Stop after this many seconds.", "seconds");
    commandLine.AddOption("quiet", "Print no JSON lines, only the counts at the end (for load tests).");
    commandLine.AddOption("seq", "Account for the \"seq=N\" numbers of a load test (tidemark-cli send --seq): "
                                 "missing, duplicated and out-of-order numbers.");
    commandLine.AddOption("rcvbuf",
                          "Receive buffer size in bytes to ask for (default: 32 MiB, or as much as the system allows).",
                          "bytes");
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    if (!commandLine.Positional().empty())
        throw UsageError("listen takes no arguments");
    const ListenSettings settings = ReadListenSettings(commandLine);

    std::setvbuf(stdout, nullptr, _IOFBF, kOutputBufferSize);
    InstallStopSignal();
    TIdUDPClient client;
    const std::string where = Bind(client, settings);
    const int socket = client.EnsureBinding()->SocketValue();
    SizeReceiveBuffer(socket, settings);
    // Last, as the sign that datagrams are taken from now on.
    WriteErr("listening on " + where + "\n");
    std::fflush(stderr);
    ListenRun run(socket, settings);
    try {
        run.Run();
    } catch (const Exception &) {
        run.PrintSummary(); // a receive that fails still says what came before it
        throw;
    }
    run.PrintSummary();
    return ExitStatus::kSuccess;
}
