// tidemark-cli: the terminal companion of the Tidemark window. It builds,
// sends, shows and receives the same syslog datagrams, with the same code.

#include "base/Exceptions.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Output.h"

#include <QCoreApplication>

#include <string>
#include <vector>
#include <map>

namespace {

// Printed, followed by a newline, when -v or --version is the first argument.
constexpr const char *kVersion = "tidemark-cli 2.0.0";

// Printed only when -h, --help or help is the first argument.
const std::string kOverview =
    "Usage: tidemark-cli <command> [options] [arguments]\n"
    "\n"
    "Compose, send, show and receive syslog messages: BSD syslog (RFC 3164)\n"
    "datagrams over UDP exactly as the Tidemark window builds them by default, and\n"
    "RFC 5424 messages, over TCP and TLS too.\n"
    "\n"
    "Commands:\n"
    "  send     send messages to a collector (UDP datagrams, or over TCP or TLS)\n"
    "  encode   print the bytes send would put on the wire, without sending\n"
    "  decode   decode messages given as text or hexadecimal into JSON lines\n"
    "  listen   receive messages on a local address and print them as JSON lines\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit; 'tidemark-cli <command> --help'\n"
    "                 shows a command's options and examples.\n"
    "  -v, --version  Show the version and exit.\n"
    "\n"
    "Exit status: 0 success, 1 a failed send (or another failure at run time),\n"
    "2 bad usage. Errors are written to standard error.\n"
    "\n"
    "Examples:\n"
    "  tidemark-cli send --host 127.0.0.1 --port 514 --facility local7 \"backup done\"\n"
    "  tidemark-cli send --transport tls --host logs.example.org --port 6514 --format rfc5424 \"hi\"\n"
    "  tidemark-cli listen --bind 127.0.0.1 --port 5514 --count 1 --timeout 10\n";

using Command = int (*)(const std::vector<std::string> &);

// Dispatches on the first argument only. Help and version are checked before the command table,
// and the remaining arguments go to the command without its name: "send --port 514 hi" calls
// RunSend with {"--port", "514", "hi"}, and its return value becomes the exit status.
int Run(const std::vector<std::string> &arguments)
{
    // Built once, on the first call. Lookups are exact and case sensitive, so "Send" is an unknown
    // command.
    static const std::map<std::string, Command> commands = {
        {"send", RunSend}, {"encode", RunEncode}, {"decode", RunDecode}, {"listen", RunListen}};
    // Running with no arguments at all is a usage error, which main turns into kUsage.
    if (arguments.empty())
        throw UsageError("a command is missing: send, encode, decode or listen");
    const std::string &first = arguments.front();
    if (first == "-h" || first == "--help" || first == "help") {
        WriteOut(kOverview);
        return ExitStatus::kSuccess;
    }
    if (first == "-v" || first == "--version") {
        WriteOut(std::string(kVersion) + "\n");
        return ExitStatus::kSuccess;
    }
    const auto command = commands.find(first);
    if (command == commands.end())
        throw UsageError("unknown command '" + first + "'");
    return command->second(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
}

} // namespace

// Handlers are tried in order. The UsageError handler stays before the Exception handler, so usage
// errors keep the hint and kUsage whichever of the two types is the more general.
int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName("tidemark-cli");
    // argv[0] is left out, so Run sees the command name first.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        return Run(arguments);
    } catch (const UsageError &error) {
        ReportError(error.what());
        // Only usage errors get this hint; failures at run time end with their message alone.
        WriteErr("Try 'tidemark-cli --help' or 'tidemark-cli <command> --help'.\n");
        return ExitStatus::kUsage;
    } catch (const Exception &error) {
        ReportError(error.Message());
        return ExitStatus::kFailure;
    }
}
