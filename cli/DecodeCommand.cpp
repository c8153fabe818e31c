// decode: datagrams given as text or hexadecimal, printed as JSON lines.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/HexText.h"
#include "cli/JsonText.h"
#include "cli/LineReader.h"
#include "cli/Output.h"
#include "syslog/ReceivedMessage.h"

#include <unistd.h>
#include <optional>

namespace {

// The four strings fill CommandHelp in its member order: name, arguments, description, details.
CommandHelp DecodeHelp()
{
    return {"decode", "[datagram...]",
            "Decode syslog messages and print each as one JSON object per line. The\n"
            "messages are the arguments or, when there are none, the lines of standard\n"
            "input (line break and a CR before it not included; use --hex for messages\n"
            "that hold line breaks or any other byte). Each is read in the format it\n"
            "comes in: one that starts \"<PRI>1 \" as RFC 5424, any other as RFC 3164.",
            "Keys: sender (the --sender address, or null), format (rfc3164 or rfc5424),\n"
            "raw (the decoded text; at most 1024 bytes of an RFC 3164 message), pri,\n"
            "facility and severity (codes), facility_name and severity_name (enumerator\n"
            "names such as sfSysLogInternal), timestamp (ISO 8601 local time to the\n"
            "second; for RFC 3164 the current time when the message has no valid one, for\n"
            "RFC 5424 the TIMESTAMP in the local zone, or null when it is \"-\"), hostname\n"
            "(RFC 3164: the sender address when the header is missing) and msg; then\n"
            "  rfc3164: process, pid (null when the TAG carries no number) and content;\n"
            "  rfc5424: app_name, procid, msgid (null when \"-\") and structured_data: null\n"
            "           when \"-\", otherwise an object of SD-IDs, each an object of\n"
            "           parameter names, each a list of its values in order (a name may\n"
            "           repeat), e.g. {\"origin\":{\"ip\":[\"192.0.2.1\",\"192.0.2.2\"]}}.\n"
            "A message that starts like RFC 5424 but breaks its rules is read as RFC 3164;\n"
            "one without a valid PRI as PRI 13 (user, notice).\n"
            "\n"
            "Texts are bytes: valid UTF-8 is written as it is, and every other byte as the\n"
            "escape \\u00XX of its Latin-1 value, so the output is valid JSON for any input.\n"
            "\n"
            "Exit status: 0, or 1 when a line of standard input was not hexadecimal with\n"
            "--hex (it is reported and skipped); 2 for a bad argument.\n"
            "\n"
            "Examples:\n"
            "  tidemark-cli decode '<47>Dec  6 10:58:48 H app[42]: hello'\n"
            "  tidemark-cli decode '<13>1 2026-12-06T10:58:48.5+01:00 H app 42 - [a@32473 k=\"v\"] hi'\n"
            "  tidemark-cli decode --hex --sender 192.0.2.7 '3C 34 37 3E 61 62 63'\n"
            "  tidemark-cli encode --hex 'abc' | tidemark-cli decode --hex\n"};
}

// Holds the optional --sender and one ReceivedMessageDecoder that is reused for every datagram;
// each Print writes one JSON line to standard output.
class Decoder {
public:
    explicit Decoder(std::optional<std::string> sender) : sender_(std::move(sender)) {}

    void Print(const TIdBytes &datagram)
    {
        // The bytes are viewed in place, not copied, so the view is valid only for this call while
        // datagram lives.
        const std::string_view bytes(reinterpret_cast<const char *>(datagram.data()), datagram.size());
        // Without --sender the decoder gets an empty string, and MessageJson is told there is no
        // sender, so the key prints as null rather than as an empty string.
        WriteOut(MessageJson(decoder_.Decode(bytes, sender_.value_or(std::string())), sender_.has_value()) + "\n");
    }

private:
    std::optional<std::string> sender_;
    ReceivedMessageDecoder decoder_;
};

// Only the hex path can yield nothing; without --hex each character of the input is one byte of
// the datagram.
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
    // Parse returns false after it has printed the help, which counts as success.
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    const bool hex = commandLine.IsSet("hex");
    Decoder decoder(commandLine.ValueIfSet("sender"));

    const std::vector<std::string> inputs = commandLine.Positional();
    // All arguments are converted before any is printed, so one argument that is not hexadecimal
    // raises UsageError (status 2) and nothing is written.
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
    // With no positional arguments the datagrams come from standard input, one per line.
    LineReader input(STDIN_FILENO);
    std::string_view text;
    while (input.Next(text)) {
        // The line is copied into a string because ToDatagram and the error text take a
        // std::string.
        const std::string line(text);
        if (auto datagram = ToDatagram(line, hex)) {
            decoder.Print(*datagram);
        } else {
            // Unlike a bad argument, a bad line of standard input is reported and skipped, the
            // following lines are still decoded, and the run ends with status 1.
            ReportError("not hexadecimal: '" + line + "'");
            status = ExitStatus::kFailure;
        }
    }
    return status;
}
