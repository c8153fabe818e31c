#include "cli/JsonText.h"

#include "base/Utf8.h"
#include "cli/IsoTimestamp.h"
#include "syslog/ReceivedMessage.h"
#include "syslog/SyslogNames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

void AppendUnicodeEscape(std::string &out, unsigned char value)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", value);
    out += escape;
}

void AppendAscii(std::string &out, unsigned char c)
{
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
        if (c < 0x20 || c == 0x7F)
            AppendUnicodeEscape(out, c);
        else
            out += static_cast<char>(c);
    }
}

// A byte that goes into a JSON string as it is: printable ASCII other than
// the quote and the backslash.
bool PassesUnchanged(unsigned char c)
{
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

void AppendJsonString(std::string &out, std::string_view bytes)
{
    out += '"';
    size_t i = 0;
    while (i < bytes.size()) {
        // Runs of plain text are copied whole: most of a syslog line is.
        size_t plainEnd = i;
        while (plainEnd < bytes.size() && PassesUnchanged(static_cast<unsigned char>(bytes[plainEnd])))
            ++plainEnd;
        out.append(bytes.substr(i, plainEnd - i));
        i = plainEnd;
        if (i == bytes.size())
            break;
        // A length of 0 is treated as a byte outside valid UTF-8 and escaped alone, 1 as an ASCII
        // byte that needs an escape, and any more as a whole UTF-8 sequence copied as it is.
        const size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            AppendUnicodeEscape(out, static_cast<unsigned char>(bytes[i]));
            ++i;
        } else if (length == 1) {
            AppendAscii(out, static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    out += '"';
}

// ,"key": (the comma only after the first member)
void AppendKey(std::string &out, const char *key)
{
    // Relies on out holding only the opening brace before the first member; any longer content
    // gets a comma first.
    if (out.size() > 1)
        out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void AppendStringMember(std::string &out, const char *key, std::string_view value)
{
    AppendKey(out, key);
    AppendJsonString(out, value);
}

void AppendNumberMember(std::string &out, const char *key, int64_t value)
{
    AppendKey(out, key);
    char digits[24];
    // The longest int64 in decimal, -9223372036854775808, has 20 characters, so 24 always suffices
    // and ptr marks where the digits end.
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendNullMember(std::string &out, const char *key)
{
    AppendKey(out, key);
    out += "null";
}

// An RFC 5424 header field: null when nil.
void AppendFieldMember(std::string &out, const char *key, const std::string &value)
{
    // Emptiness is what marks nil here, so an empty field prints as null too.
    if (value.empty())
        AppendNullMember(out, key);
    else
        AppendStringMember(out, key, value);
}

// {"SD-ID":{"NAME":["value",...],...},...}, each name once with all its
// values in the order they came.
void AppendStructuredData(std::string &out, const StructuredData &data)
{
    AppendKey(out, "structured_data");
    if (data.IsNil()) {
        out += "null";
        return;
    }
    out += '{';
    for (size_t e = 0; e < data.Elements().size(); ++e) {
        const SdElement &element = data.Elements()[e];
        if (e > 0)
            out += ',';
        AppendJsonString(out, element.id);
        out += ":{";
        bool firstName = true;
        for (size_t p = 0; p < element.params.size(); ++p) {
            const std::string &name = element.params[p].name;
            const auto earlier = element.params.begin() + static_cast<std::ptrdiff_t>(p);
            // A name already seen in this element has been written with all its values, so it is
            // skipped, e.g. ip=a, port=1, ip=b give {"ip":["a","b"],"port":["1"]}.
            if (std::find_if(element.params.begin(), earlier, [&](const SdParam &q) { return q.name == name; })
                != earlier)
                continue; // listed with its first occurrence
            if (!firstName)
                out += ',';
            firstName = false;
            AppendJsonString(out, name);
            out += ":[";
            bool firstValue = true;
            // Scanning from p onward collects every value of this name in the order given.
            for (size_t q = p; q < element.params.size(); ++q) {
                if (element.params[q].name != name)
                    continue;
                if (!firstValue)
                    out += ',';
                firstValue = false;
                AppendJsonString(out, element.params[q].value);
            }
            out += ']';
        }
        out += '}';
    }
    out += '}';
}

} // namespace

std::string JsonString(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 2);
    AppendJsonString(out, bytes);
    return out;
}

std::string MessageJson(const ReceivedMessage &message, bool hasSender)
{
    std::string out;
    // Only a size hint that avoids most regrowth; out still grows when the escapes need more.
    out.reserve(3 * message.raw.size() + 320);
    AppendMessageJson(out, message, hasSender);
    return out;
}

void AppendMessageJson(std::string &out, const ReceivedMessage &message, bool hasSender)
{
    out += '{';
    if (hasSender)
        AppendStringMember(out, "sender", message.sender);
    else
        AppendNullMember(out, "sender");
    AppendStringMember(out, "format", SyslogFormatName(message.format));
    AppendStringMember(out, "raw", message.raw);
    AppendNumberMember(out, "pri", message.pri);
    AppendNumberMember(out, "facility", FacilityToNumber(message.facility));
    AppendStringMember(out, "facility_name", FacilityEnumeratorName(message.facility));
    AppendNumberMember(out, "severity", SeverityToNumber(message.severity));
    AppendStringMember(out, "severity_name", SeverityEnumeratorName(message.severity));
    // RFC 3164 messages always print a timestamp, while RFC 5424 ones print null when
    // rfc5424Timestamp is not set.
    if (message.format == SyslogFormat::kRfc5424 && !message.rfc5424Timestamp)
        AppendNullMember(out, "timestamp");
    else
        AppendStringMember(out, "timestamp", FormatIsoLocalTime(message.timestamp));
    // Both formats share the members above; here RFC 5424 header fields may print null, while the
    // RFC 3164 ones are always strings.
    if (message.format == SyslogFormat::kRfc5424) {
        AppendFieldMember(out, "hostname", message.hostname);
        AppendStringMember(out, "msg", message.msg);
        AppendFieldMember(out, "app_name", message.appName);
        AppendFieldMember(out, "procid", message.procId);
        AppendFieldMember(out, "msgid", message.msgId);
        AppendStructuredData(out, message.structuredData);
    } else {
        AppendStringMember(out, "hostname", message.hostname);
        AppendStringMember(out, "msg", message.msg);
        AppendStringMember(out, "process", message.process);
        // pid is null when the TAG carried no number.
        if (message.pid)
            AppendNumberMember(out, "pid", *message.pid);
        else
            AppendNullMember(out, "pid");
        AppendStringMember(out, "content", message.content);
    }
    out += '}';
}
