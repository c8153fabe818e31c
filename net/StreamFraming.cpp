/*
 * Writes messages in either framing and converts framings to and from their command-line names.
 */
#include "net/StreamFraming.h"

#include <charconv>

void AppendFrame(std::string &out, std::string_view message, StreamFraming framing)
{
    if (framing == StreamFraming::OctetCounting) {
        // 24 characters hold any 64-bit size, which has at most 20 digits.
        char length[24];
        // Example: "hello" becomes "5 hello".
        const auto end = std::to_chars(length, length + sizeof length, message.size()).ptr;
        out.append(length, end);
        out.push_back(' ');
        out.append(message);
    } else {
        out.append(message);
        // Example: "hello" becomes "hello\n".
        out.push_back('\n');
    }
}

std::string Frame(std::string_view message, StreamFraming framing)
{
    std::string out;
    // The 24 extra bytes cover the length digits and the space, or the LF.
    out.reserve(message.size() + 24);
    AppendFrame(out, message, framing);
    return out;
}

std::string_view StreamFramingName(StreamFraming framing)
{
    return framing == StreamFraming::OctetCounting ? "octet-counting" : "non-transparent";
}

std::optional<StreamFraming> StreamFramingFromName(std::string_view name)
{
    if (name == "octet-counting")
        return StreamFraming::OctetCounting;
    if (name == "non-transparent")
        return StreamFraming::NonTransparent;
    return std::nullopt;
}
