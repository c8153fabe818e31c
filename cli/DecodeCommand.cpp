// decode: datagrams given as text or hexadecimal, printed as JSON lines.

#include "cli/Commands.h"
#include "cli/CommandLine.h"
#include "cli/HexText.h"
#include "cli/LineReader.h"
#include "cli/JsonText.h"
#include "cli/Output.h"
#include "syslog/IdSysLogMessage.h"

#include <unistd.h>
#include <optional>

namespace {

CommandHelp DecodeHelp()
{
    return {"decode", "[datagram...]",
            "Decode syslog datagrams and print each as one JSON object per line. The\n"
            "datagrams are the arguments or, when there are none, the lines of standard\n"
            "input (line break and a CR before it not included; use --hex for datagrams\n"
            "that hold line breaks or any other byte).",
            "Keys: sender (the --sender address, or null), raw (the decoded text, at most\n"
            "1024 bytes), pri, facility and severity (codes), facility_name and\n"
            "severity_name (enumerator names such as sfSysLogInternal), timestamp (ISO 8601\n"
            "local time; the current time when the datagram has no valid one), hostname\n"
            "(the sender address when the header is missing), msg, process, pid (null\n"
            "when the TAG carries no number) and content.\n"
            "A datagram without a valid PRI is read as PRI 13 (user, notice).\n"
            "\n"
            "Texts are bytes: valid UTF-8 is written as it is, and every other byte as the\n"
            "escape \\u00XX of its Latin-1 value, so the output is valid JSON for any input.\n"
            "\n"
            "Exit status: 0, or 1 when a line of standard input was not hexadecimal with\n"
            "--hex (it is reported and skipped); 2 for a bad argument.\n"
            "\n"
            "Examples:\n"
            "  tidemark-cli decode '<47>Dec  6 10:58:48 H app[42]: hello'\n"
            "  tidemark-cli decode --hex --sender 192.0.2.7 '3C 34 37 3E 61 62 63'\n"
            "  tidemark-cli encode --hex 'abc' | tidemark-cli decode --hex\n"};
}

class Decoder {
public:
    explicit Decoder(std::optional<std::string> sender) : sender_(std::move(sender)) {}

    void Print(const TIdBytes &datagram)
    {
        message_.LoadFromDatagram(datagram, sender_.value_or(std::string()));
        WriteOut(MessageJson(message_, sender_.has_value()) + "\n");
    }

private:
    std::optional<std::string> sender_;
    TIdSysLogMessage message_;
};

std::optional<TIdBytes> ToDatagram(const std::string &input, bool hex)
{
    if (hex)
        return HexToBytes(input);
    return TIdBytes(input.begin(), input.end());
}

} // namespace

int RunDecode(const std::vector<std::string> &arguments)
{
    CommandLine commandLine(DecodeHelp());
    commandLine.AddOption("hex", "Read each datagram as hexadecimal byte pairs (blanks and colons allowed).");
    commandLine.AddOption("sender", "Sender address of the datagrams; the host name when a header is missing.",
                          "address");
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    const bool hex = commandLine.IsSet("hex");
    Decoder decoder(commandLine.ValueIfSet("sender"));

    const std::vector<std::string> inputs = commandLine.Positional();
    if (!inputs.empty()) {
        std::vector<TIdBytes> datagrams;
        for (const std::string &input : inputs) {
            auto datagram = ToDatagram(input, hex);
            if (!datagram)
                throw UsageError("not hexadecimal: '" + input + "'");
            datagrams.push_back(std::move(*datagram));
        }
        for (const TIdBytes &datagram : datagrams)
            decoder.Print(datagram);
        return ExitStatus::kSuccess;
    }

    int status = ExitStatus::kSuccess;
    LineReader input(STDIN_FILENO);
    std::string_view text;
    while (input.Next(text)) {
        const std::string line(text);
        if (auto datagram = ToDatagram(line, hex)) {
            decoder.Print(*datagram);
        } else {
            ReportError("not hexadecimal: '" + line + "'");
            status = ExitStatus::kFailure;
        }
    }
    return status;
}
