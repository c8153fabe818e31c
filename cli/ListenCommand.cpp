// listen: receive datagrams on a local address and print them as decode does.

#include "base/IntConvert.h"
#include "cli/Commands.h"
#include "cli/CommandLine.h"
#include "cli/JsonText.h"
#include "cli/Output.h"
#include "cli/StopSignal.h"
#include "net/IdUDPClient.h"
#include "syslog/IdSysLogMessage.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

// A receive waits at most this long, so that Ctrl-C and the deadline are seen
// promptly even when nothing arrives.
constexpr int32_t kReceiveSliceMs = 100;
// Large enough for any UDP datagram; decoding reads the first 1024 bytes.
constexpr size_t kBufferSize = 65535;

CommandHelp ListenHelp()
{
    return {"listen", "",
            "Receive syslog datagrams on a local address and port and print each as one\n"
            "JSON object per line, with the keys of decode; sender is the address the\n"
            "datagram came from, and the host name when its header is missing.",
            "Stops after --count datagrams, after --timeout seconds, or at Ctrl-C, whichever\n"
            "comes first (without either option it runs until Ctrl-C). Standard error shows\n"
            "\"listening on ADDRESS:PORT\" when ready (useful with --port 0, which lets the\n"
            "system pick a free port) and, at the end, \"received N\".\n"
            "Exit status: 0, also when nothing arrived; 1 when the address cannot be bound.\n"
            "\n"
            "Examples:\n"
            "  tidemark-cli listen --port 5514 --count 1 --timeout 10 &\n"
            "  tidemark-cli send --port 5514 \"is anyone there\"\n"
            "  tidemark-cli listen --bind 0.0.0.0 --port 514 --timeout 60 > received.jsonl\n"};
}

struct ListenSettings {
    std::string address;
    int32_t port = 514;
    std::optional<int32_t> count;   // stop after this many datagrams
    std::optional<int32_t> timeout; // stop after this many seconds
};

int32_t ReadInteger(const CommandLine &commandLine, const std::string &name, int32_t lowest, int32_t highest)
{
    int32_t value = 0;
    try {
        value = StrToInt(commandLine.Value(name));
    } catch (const Exception &error) {
        throw UsageError("--" + name + ": " + error.Message());
    }
    if (value < lowest || value > highest)
        throw UsageError("--" + name + ": must be " + std::to_string(lowest) + " to " + std::to_string(highest));
    return value;
}

ListenSettings ReadListenSettings(const CommandLine &commandLine)
{
    ListenSettings settings;
    settings.address = commandLine.Value("bind");
    settings.port = ReadInteger(commandLine, "port", 0, IdPortMax);
    if (commandLine.IsSet("count"))
        settings.count = ReadInteger(commandLine, "count", 1, INT32_MAX);
    if (commandLine.IsSet("timeout"))
        settings.timeout = ReadInteger(commandLine, "timeout", 0, INT32_MAX / 1000);
    return settings;
}

// Binds the client's socket to the address and port, and reports where it listens.
void Bind(TIdUDPClient &client, const ListenSettings &settings)
{
    if (settings.address.find(':') != std::string::npos)
        client.SetIPVersion(Id_IPv6);
    TIdSocketHandle *binding = client.EnsureBinding();
    binding->SetIP(settings.address);
    binding->SetPort(settings.port);
    binding->BindLocal();
    binding->RefreshLocalAddress();
    const bool v6 = binding->IPVersion() == Id_IPv6;
    const std::string where = (v6 ? "[" : "") + binding->IP() + (v6 ? "]" : "") + ":" + std::to_string(binding->Port());
    WriteErr("listening on " + where + "\n");
    std::fflush(stderr);
}

class Receiver {
public:
    Receiver(TIdUDPClient &client, const ListenSettings &settings)
        : client_(client), settings_(settings), buffer_(kBufferSize)
    {
        if (settings_.timeout)
            deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(*settings_.timeout);
    }

    // Receives and prints until the count, the deadline or a stop request.
    void Run()
    {
        while (!Done()) {
            std::string senderAddress;
            int32_t senderPort = 0;
            int32_t length = 0;
            try {
                length = client_.ReceiveBytesFrom(buffer_, senderAddress, senderPort, NextWait());
            } catch (const Exception &) {
                if (StopRequested())
                    break; // the wait was cut short by Ctrl-C
                throw;
            }
            if (length <= 0 && senderAddress.empty())
                continue; // nothing arrived within the slice
            // The buffer keeps its full size for the next receive; the
            // datagram is the part that was filled.
            datagram_.assign(buffer_.begin(), buffer_.begin() + length);
            message_.LoadFromDatagram(datagram_, senderAddress);
            WriteOut(MessageJson(message_, true) + "\n");
            std::fflush(stdout);
            ++received_;
        }
    }

    int32_t Received() const { return received_; }

private:
    bool Done() const
    {
        if (StopRequested() || (settings_.count && received_ >= *settings_.count))
            return true;
        return deadline_ && std::chrono::steady_clock::now() >= *deadline_;
    }

    int32_t NextWait() const
    {
        if (!deadline_)
            return kReceiveSliceMs;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
        return static_cast<int32_t>(std::clamp<int64_t>(left.count(), 0, kReceiveSliceMs));
    }

    TIdUDPClient &client_;
    const ListenSettings &settings_;
    TIdBytes buffer_;
    TIdBytes datagram_;
    TIdSysLogMessage message_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    int32_t received_ = 0;
};

} // namespace

int RunListen(const std::vector<std::string> &arguments)
{
    CommandLine commandLine(ListenHelp());
    commandLine.AddOption("bind", "Local address to listen on: 127.0.0.1 (the default), ::1, 0.0.0.0 or ::.",
                          "address", "127.0.0.1");
    commandLine.AddOption("port", "Local port (default 514; 0 picks a free one).", "port", "514");
    commandLine.AddOption("count", "Stop after this many datagrams.", "n");
    commandLine.AddOption("timeout", "Stop after this many seconds.", "seconds");
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    if (!commandLine.Positional().empty())
        throw UsageError("listen takes no arguments");
    const ListenSettings settings = ReadListenSettings(commandLine);

    InstallStopSignal();
    TIdUDPClient client;
    Bind(client, settings);
    Receiver receiver(client, settings);
    const auto summary = [&] { WriteErr("received " + std::to_string(receiver.Received()) + "\n"); };
    try {
        receiver.Run();
    } catch (const Exception &) {
        summary(); // a receive that fails still says what came before it
        throw;
    }
    summary();
    return ExitStatus::kSuccess;
}
