/*
 * Builds the text of one outgoing syslog message, choosing the encoding by fields.format; any
 * format other than kRfc5424 takes the RFC 3164 path. RFC 3164 runs a TIdSysLogMessage with
 * Rfc3164Tag's TAG before the text and measures what the 1024-character limit cut. RFC 5424 fills
 * an Rfc5424Message field by field and reports no cut.
 */
#include "syslog/OutgoingMessage.h"

#include "base/Clock.h"
#include "syslog/Rfc5424Message.h"
#include "syslog/Rfc5424Text.h"

namespace {

OutgoingMessage ComposeRfc3164(const OutgoingMessageFields &fields, TIdSyslogFacility facility,
                               TIdSyslogSeverity severity, const std::string &text)
{
    // An app-name or procid that RFC 5424 refuses is refused here as well, before any message is
    // built.
    Rfc5424Text::CheckHeaderField("APP-NAME", fields.appName, Rfc5424Message::kMaxAppNameLength);
    Rfc5424Text::CheckHeaderField("PROCID", fields.procId, Rfc5424Message::kMaxProcIdLength);
    // The steps of TIdSysLog::SendLogText, so that without a TAG the text is
    // the very datagram the syslog client sends.
    TIdSysLogMessage message;
    message.Msg()->SetText(Rfc3164Tag(fields.appName, fields.procId) + text);
    message.SetFacility(facility);
    message.SetSeverity(severity);
    message.SetTimestamp(Clock::Now());
    OutgoingMessage out;
    out.text = message.EncodeText();
    // "<PRI>" + header + " " + MSG, had nothing been cut.
    const size_t fullLength = std::to_string(message.Pri()).size() + 2 + message.HeaderText().size() + 1
        + message.Msg()->Text().size();
    // Pri 13 counts as 2 digits plus 2 brackets, 4 characters for "<13>"; when nothing was cut,
    // fullLength equals the encoded size and cutBytes is 0.
    out.cutBytes = fullLength - out.text.size();
    return out;
}

OutgoingMessage ComposeRfc5424(const OutgoingMessageFields &fields, TIdSyslogFacility facility,
                               TIdSyslogSeverity severity, const std::string &text)
{
    Rfc5424Message message; // stamped now, with the local host name
    message.SetFacility(facility);
    message.SetSeverity(severity);
    message.SetAppName(fields.appName);
    message.SetProcId(fields.procId);
    message.SetMsgId(fields.msgId);
    // Empty structured data is passed as "-", RFC 5424's nil value.
    message.SetSd(StructuredData::Parse(fields.structuredData.empty() ? "-" : fields.structuredData));
    message.SetMsg(text);
    // RFC 5424 text is not cut here, so cutBytes is 0.
    return {message.EncodeText(), 0};
}

} // namespace

std::string Rfc3164Tag(std::string_view appName, std::string_view procId)
{
    // "-" is RFC 5424's none, and means none here too.
    if (appName.empty() || appName == Rfc5424Text::kNil)
        return {};
    std::string tag(appName);
    // A procid of "" or "-" leaves the brackets out: ("app", "42") gives "app[42]: " and ("app",
    // "-") gives "app: ".
    if (!procId.empty() && procId != Rfc5424Text::kNil) {
        tag.push_back('[');
        tag.append(procId);
        tag.push_back(']');
    }
    tag.append(": ");
    return tag;
}

OutgoingMessage ComposeOutgoingMessage(const OutgoingMessageFields &fields, TIdSyslogFacility facility,
                                       TIdSyslogSeverity severity, const std::string &text)
{
    if (fields.format == SyslogFormat::kRfc5424)
        return ComposeRfc5424(fields, facility, severity, text);
    return ComposeRfc3164(fields, facility, severity, text);
}
