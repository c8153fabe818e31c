// encode: the bytes send would put on the wire, printed instead of sent.

#include "base/Exceptions.h"
#include "cli/Commands.h"
#include "cli/HexText.h"
#include "cli/MessageEncoder.h"
#include "cli/MessageOptions.h"
#include "cli/Output.h"
#include "net/StreamFraming.h"

namespace {

// The description ends with the shared message options help, followed by the examples.
CommandHelp EncodeHelp()
{
    return {"encode", "[message...]",
            "Print the exact bytes that send would put on the wire for the same options,\n"
            "without touching the network. --host, --port, --count, --interval, --rate and\n"
            "the TLS options are accepted (and checked as send checks them) but not used, so\n"
            "that a send command line can be checked by changing one word. --seq numbers\n"
            "the messages printed, from 1.",
            "Output: with --transport udp (the default) each datagram followed by a line\n"
            "break, which is not part of it. With --transport tcp or tls the frames as the\n"
            "connection carries them, back to back and nothing added: \"LEN MSG\" with\n"
            "octet-counting, MSG and its LF with non-transparent. With --hex each datagram\n"
            "or frame is one line of upper-case hexadecimal byte pairs, so line breaks and\n"
            "other bytes inside the message stay visible. A line of standard input that\n"
            "cannot be an RFC 5424 message (over 64 KiB) is reported and skipped (exit\n"
            "status 1).\n"
            "\n" + MessageOptionsHelp()
                + "\nExamples:\n"
                  "  tidemark-cli encode --facility local7 --severity err \"disk full\"\n"
                  "  tidemark-cli encode --hex --hostname H --timestamp 2026-12-06T10:58:48 abc\n"
                  "  printf 'one\\ntwo\\n' | tidemark-cli encode --severity info\n"
                  "  tidemark-cli encode --format rfc5424 --app-name app --sd '[a@32473 k=\"v\"]' abc\n"
                  "  tidemark-cli encode --transport tcp --hex abc\n"};
}

} // namespace

int RunEncode(const std::vector<std::string> &arguments)
{
    CommandLine commandLine(EncodeHelp());
    AddMessageOptions(commandLine);
    commandLine.AddOption("hex", "Print hexadecimal byte pairs instead of the bytes.");
    if (!commandLine.Parse(arguments))
        return ExitStatus::kSuccess;
    const MessageSettings settings = ReadMessageSettings(commandLine);
    const bool hex = commandLine.IsSet("hex");
    const std::vector<std::string> messages = commandLine.Positional();
    // All argument texts first pass through CheckMessageText in a pass of their own, before the
    // second pass encodes and prints any of them.
    if (!messages.empty())
        ForEachMessageText(messages, [&](const std::string &text) {
            CheckMessageText(settings, text);
            return true;
        });
    // Any transport other than UDP is a stream: its output is framed and gets no added line break.
    const bool stream = settings.transport.transport != Transport::Udp;

    const auto encoder = MakeMessageEncoder(settings);
    // Numbers start at 1 because ++sequence runs before use; 0 is passed when --seq is off.
    uint64_t sequence = 0;
    std::string frame;
    int status = ExitStatus::kSuccess;
    ForEachMessageText(messages, [&](const std::string &text) {
        // Each message is stamped when it is encoded, as each send is.
        encoder->Refresh();
        std::string_view bytes;
        // A text the format refuses is reported, status becomes 1, and returning true lets
        // ForEachMessageText go on with the next text.
        try {
            bytes = encoder->Encode(text, settings.sequence ? ++sequence : 0);
        } catch (const Exception &error) {
            ReportError(error.Message());
            status = ExitStatus::kFailure;
            return true;
        }
        if (stream) {
            // frame is reused across messages, so clearing it keeps its allocation; bytes then
            // points into frame, which outlives this call.
            frame.clear();
            AppendFrame(frame, bytes, settings.transport.framing);
            bytes = frame;
        }
        if (hex) {
            // In hex mode every datagram or frame ends with a line break, streams included, so
            // each one is exactly one line.
            WriteOut(BytesToHex(TIdBytes(bytes.begin(), bytes.end())) + "\n");
        } else {
            WriteOut(bytes);
            // Stream frames carry their own delimiting, so only UDP datagrams are followed by a
            // line break.
            if (!stream)
                WriteOut("\n");
        }
        return true;
    });
    return status;
}
