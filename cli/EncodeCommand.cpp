// encode: the datagram send would put on the wire, printed instead of sent.

#include "cli/BatchMessageEncoder.h"
#include "cli/Commands.h"
#include "cli/HexText.h"
#include "cli/MessageOptions.h"
#include "cli/Output.h"

namespace {

CommandHelp EncodeHelp()
{
    return {"encode", "[message...]",
            "Print the exact datagram that send would put on the wire for the same options,\n"
            "without touching the network. --host, --port, --count, --interval and --rate\n"
            "are accepted (and checked as send checks them) but not used, so that a send\n"
            "command line can be checked by changing one word. --seq numbers the\n"
            "datagrams printed, from 1.",
            "Output: each datagram followed by a line break, which is not part of it. With\n"
            "--hex each datagram is one line of upper-case hexadecimal byte pairs, so line\n"
            "breaks and other bytes inside the message stay visible.\n"
            "\n"
                + MessageOptionsHelp()
                + "\nExamples:\n"
                  "  tidemark-cli encode --facility local7 --severity err \"disk full\"\n"
                  "  tidemark-cli encode --hex --hostname H --timestamp 2026-12-06T10:58:48 abc\n"
                  "  printf 'one\\ntwo\\n' | tidemark-cli encode --severity info\n"};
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

    uint64_t sequence = 0;
    ForEachMessageText(commandLine.Positional(), [&](const std::string &text) {
        const std::string numbered = settings.sequence ? SequenceMark(++sequence) + text : text;
        const std::string datagram = BuildMessage(settings, numbered)->EncodeText();
        WriteOut(hex ? BytesToHex(TIdBytes(datagram.begin(), datagram.end())) : datagram);
        WriteOut("\n");
        return true;
    });
    return ExitStatus::kSuccess;
}
