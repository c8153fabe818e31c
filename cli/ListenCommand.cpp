// listen: receive messages on a local address (UDP datagrams, or TCP or TLS
// connections) and print them as decode does.

#include "base/Exceptions.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ListenRun.h"
#include "cli/Output.h"
#include "cli/StopSignal.h"
#include "cli/StreamListenRun.h"
#include "net/IdUDPClient.h"
#include "net/LocalBinding.h"
#include "net/StreamAddress.h"
#include "net/UdpBatchReceiver.h"

#include <cstdio>

namespace {

CommandHelp ListenHelp()
{
    return {"listen", "",
            "Receive syslog messages on a local address and port and print each as one JSON\n"
            "object per line, with the keys of decode; sender is the address the message\n"
            "came from, and the host name when an RFC 3164 header is missing. Over udp (the\n"
            "default) each datagram is a message; over tcp and tls several clients may\n"
            "connect at once, each framing its messages either way (a frame that starts\n"
            "with digits and a space is octet-counted, any other ends at an LF).",
            "Stops after --count messages, after --timeout seconds, or at Ctrl-C, whichever\n"
            "comes first (without either option it runs until Ctrl-C); on a stop, what has\n"
            "already arrived is still read (for at most a second). Standard error shows\n"
            "\"listening on ADDRESS:PORT\" when ready (useful with --port 0, which lets the\n"
            "system pick a free port) and, at the end, what arrived:\n"
            "  udp      the receive buffer's size first, and at the end \"received R, dropped\n"
            "           by the system K\": K counts every datagram the system dropped on\n"
            "           this socket because the listener fell behind, up to the end.\n"
            "  tcp/tls  \"received R, connections dropped K\": a stream loses nothing on the\n"
            "           way; K counts the clients dropped for a problem (bytes that are\n"
            "           no frame, a failed TLS handshake, a reset), each reported on\n"
            "           standard error when it happens.\n"
            "With --seq a second line follows: \"received R, missing M, duplicated D, out of\n"
            "order O\", from the first \"seq=N\" of each message's text (out of order: a number\n"
            "below the highest so far that was not seen before). Missing counts the numbers\n"
            "up to the highest seen, or up to --count when that is higher.\n"
            "TLS needs --cert-file and --key-file (the listener's certificate and key);\n"
            "with --ca-file, clients must present a certificate that CA verifies.\n"
            "Exit status: 0, also when nothing arrived; 1 when the address cannot be bound\n"
            "or the certificate cannot be used.\n"
            "\n"
            "Examples:\n"
            "  tidemark-cli listen --port 5514 --count 1 --timeout 10 &\n"
            "  tidemark-cli send --port 5514 \"is anyone there\"\n"
            "  tidemark-cli listen --bind 0.0.0.0 --port 514 --timeout 60 > received.jsonl\n"
            "  tidemark-cli listen --port 5514 --quiet --seq --count 200000 --timeout 30 &\n"
            "  tidemark-cli send --port 5514 --seq --count 200000 --rate 20000 \"load test\"\n"
            "  tidemark-cli listen --transport tls --port 6514 --cert-file server.pem \\\n"
            "      --key-file server.key --ca-file clients-ca.pem\n"};
}

// What the socket's receive buffer is raised to unless --rcvbuf says
// otherwise: room for a burst of some hundred thousand small datagrams.
constexpr int32_t kDefaultReceiveBuffer = 32 * 1024 * 1024;
// A larger stdout buffer: JSON lines go out a batch at a time.
constexpr size_t kOutputBufferSize = 256 * 1024;

// Options left unset stay empty optionals, so the run can tell "no count" from a count. Port 0
// asks the system for a free port, and count starts at 1. Timeout is capped at INT32_MAX / 1000
// because ListenLoop turns seconds into milliseconds: 2147483 seconds gives 2147483000 ms, still
// below INT32_MAX.
ListenSettings ReadListenSettings(const CommandLine &commandLine)
{
    ListenSettings settings;
    settings.transport = TransportFromOption(commandLine);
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
    settings.tls.certFile = commandLine.Value("cert-file");
    settings.tls.keyFile = commandLine.Value("key-file");
    settings.tls.caFile = commandLine.Value("ca-file");
    // Both checks fail before anything is bound. TLS needs a certificate and a key up front, and
    // other transports refuse the three TLS options instead of ignoring them.
    if (settings.transport == Transport::Tls) {
        if (settings.tls.certFile.empty() || settings.tls.keyFile.empty())
            throw UsageError("--transport tls needs --cert-file and --key-file");
    } else {
        constexpr const char *kTlsOptions[] = {"cert-file", "key-file", "ca-file"};
        commandLine.RefuseUnless(kTlsOptions, "--transport tls");
    }
    return settings;
}

// Binds the client's socket to the address and port; returns where it listens.
std::string Bind(TIdUDPClient &client, const ListenSettings &settings)
{
    // The address that BindToLocalAddress returns carries the port actually bound, so with --port
    // 0 the printed endpoint shows the port the system picked.
    const TIdSocketAddress bound = BindToLocalAddress(client, settings.address, settings.port);
    return EndpointText(bound.address, bound.port);
}

// Raises the receive buffer as far as the system allows, or sets the size asked for.
void SizeReceiveBuffer(int socket, const ListenSettings &settings)
{
    // The size SetReceiveBuffer returns is what gets printed, and it can differ from the size
    // asked for.
    const int size = UdpBatchReceiver::SetReceiveBuffer(socket, settings.receiveBuffer.value_or(kDefaultReceiveBuffer));
    WriteErr("receive buffer " + std::to_string(size) + " bytes\n");
}

// Runs the listen run and prints its summary, also when a receive fails: it
// still says what came before.
template <typename Run>
int RunToSummary(Run &run)
{
    // On a failing receive the summary is still printed, so the counts from before it reach
    // standard error. The exception then goes on to the caller.
    try {
        run.Run();
    } catch (const Exception &) {
        run.PrintSummary();
        throw;
    }
    run.PrintSummary();
    return ExitStatus::kSuccess;
}

int ListenOnStream(const ListenSettings &settings)
{
    // The run is constructed before the "listening on" line, so Where() can already name its
    // endpoint.
    StreamListenRun run(settings);
    WriteErr("listening on " + run.Where() + "\n");
    // The line is flushed at once so that a script waiting for it can start sending.
    std::fflush(stderr);
    return RunToSummary(run);
}

} // namespace

// Declares the options with their defaults and parses them. When Parse returns false there is
// nothing to run, and the command exits with status 0.
int RunListen(const std::vector<std::string> &arguments)
{
    CommandLine commandLine(ListenHelp());
    commandLine.AddOption("transport", "udp (the default), tcp or tls.", "name", "udp");
    commandLine.AddOption("bind", "Local address to listen on: 127.0.0.1 (the default), ::1, 0.0.0.0 or ::.",
                          "address", "127.0.0.1");
    commandLine.AddOption("port", "Local port (default 514; 0 picks a free one).", "port", "514");
    commandLine.AddOption("count", "Stop after this many messages.", "n");
    commandLine.AddOption("timeout", "Stop after this many seconds.", "seconds");
    commandLine.AddOption("quiet", "Print no JSON lines, only the counts at the end (for load tests).");
    commandLine.AddOption("seq", "Account for the \"seq=N\" numbers of a load test (tidemark-cli send --seq): "
                                 "missing, duplicated and out-of-order numbers.");
    commandLine.AddOption("rcvbuf",
                          "Receive buffer size in bytes to ask for (udp default: 32 MiB, or as much as the system "
                          "allows; tcp and tls: each connection's, by default the system's, which grows as needed).",
                          "bytes");
    commandLine.AddOption("cert-file", "For tls: the listener's certificate chain (PEM).", "file");
    commandLine.AddOption("key-file", "For tls: the certificate's key (PEM).", "file");
    commandLine.AddOption("ca-file", "For tls: require client certificates, verified with these CAs (PEM).", "file");
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    if (!commandLine.Positional().empty())
        throw UsageError("listen takes no arguments");
    const ListenSettings settings = ReadListenSettings(commandLine);

    // With full buffering, JSON lines leave stdout in 256 KiB blocks or when a run flushes after a
    // batch, rather than line by line.
    std::setvbuf(stdout, nullptr, _IOFBF, kOutputBufferSize);
    // Installed before any run starts, so that the StopRequested checks in the loops see Ctrl-C
    // from the first wait on.
    InstallStopSignal();
    // tcp and tls are handled wholly by StreamListenRun; only udp continues below.
    if (settings.transport != Transport::Udp)
        return ListenOnStream(settings);
    TIdUDPClient client;
    const std::string where = Bind(client, settings);
    // The raw descriptor is used both for sizing the buffer and for the batch receiver. client
    // owns it and stays alive until this function returns, which is after the run ends.
    const int socket = client.EnsureBinding()->SocketValue();
    // The buffer is sized before "listening on" is written, so a sender that waits for that line
    // meets the enlarged buffer.
    SizeReceiveBuffer(socket, settings);
    // Last, as the sign that datagrams are taken from now on.
    WriteErr("listening on " + where + "\n");
    std::fflush(stderr);
    // ListenRun keeps references to the socket's owner's settings and to the socket, and both
    // outlive it in this scope.
    ListenRun run(socket, settings);
    return RunToSummary(run);
}
