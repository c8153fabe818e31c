#include "cli/JsonText.h"

#include "base/Exceptions.h"
#include "base/Utf8.h"
#include "cli/IsoTimestamp.h"
#include "syslog/IdSysLogMessage.h"
#include "syslog/SyslogNames.h"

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
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string PidJson(const TIdSysLogMsgPart &msg)
{
    try {
        const int32_t pid = msg.PID();
        return pid < 0 ? "null" : std::to_string(pid);
    } catch (const Exception &) {
        return "null"; // brackets that hold no number
    }
}

} // namespace

std::string JsonString(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 2);
    AppendJsonString(out, bytes);
    return out;
}

std::string MessageJson(const TIdSysLogMessage &message, bool hasSender)
{
    const TIdSysLogMsgPart &msg = *message.Msg();
    std::string out = "{";
    out.reserve(3 * message.RawText().size() + 320);
    if (hasSender) {
        AppendStringMember(out, "sender", message.SenderAddress());
    } else {
        AppendKey(out, "sender");
        out += "null";
    }
    AppendStringMember(out, "raw", message.RawText());
    AppendNumberMember(out, "pri", message.Pri());
    AppendNumberMember(out, "facility", FacilityToNumber(message.Facility()));
    AppendStringMember(out, "facility_name", FacilityEnumeratorName(message.Facility()));
    AppendNumberMember(out, "severity", SeverityToNumber(message.Severity()));
    AppendStringMember(out, "severity_name", SeverityEnumeratorName(message.Severity()));
    AppendStringMember(out, "timestamp", FormatIsoLocalTime(message.Timestamp()));
    AppendStringMember(out, "hostname", message.Hostname());
    AppendStringMember(out, "msg", msg.Text());
    AppendStringMember(out, "process", msg.Process());
    AppendKey(out, "pid");
    out += PidJson(msg);
    AppendStringMember(out, "content", msg.Content());
    out += '}';
    return out;
}
