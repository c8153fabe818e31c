#include "cli/Output.h"

#include <cstdio>
#include <string>

void WriteOut(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void WriteErr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void ReportError(std::string_view message)
{
    // The transport's messages separate their two lines with CR LF; on a
    // terminal or in a log file a plain line break reads better.
    std::string text = "tidemark-cli: ";
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
            continue;
        text += message[i];
    }
    text += '\n';
    WriteErr(text);
}
