/*
 * Turns the bytes of one received message into a ReceivedMessage. Decode tries RFC 5424 only when
 * the text opens as "<PRI>1 ". It falls back to RFC 3164 when that test fails or the RFC 5424
 * decoder refuses the text, and then keeps the refusal in rfc5424Error. The RFC 3164 path reuses
 * the decoder's own TIdSysLogMessage, which each call overwrites, and copies its fields out.
 */
#include "syslog/ReceivedMessage.h"

#include "base/Clock.h"
#include "base/Exceptions.h"

#include <algorithm>

namespace {

// What the RFC 3164 decoding reads of a datagram.
constexpr size_t kRfc3164Length = 1024;

// The instant of an RFC 5424 stamp in the receiver's local time.
TDateTime LocalDateTimeOf(const Rfc5424Timestamp &stamp)
{
    try {
        return Clock::DateTimeOf(Clock::PreciseLocalTimeOf(stamp.UnixMicroseconds()));
    } catch (const EConvertError &) {
        return 0; // a year the date-time count cannot hold (0000)
    }
}

// Takes the fields over from a decoded message that is not kept.
void FillFromRfc5424(Rfc5424Message decoded, ReceivedMessage &message)
{
    message.format = SyslogFormat::kRfc5424;
    message.pri = decoded.Pri();
    message.facility = decoded.Facility();
    message.severity = decoded.Severity();
    message.rfc5424Timestamp = decoded.Timestamp();
    message.timestamp = decoded.Timestamp() ? LocalDateTimeOf(*decoded.Timestamp()) : 0;
    message.hostname = decoded.TakeHostname();
    message.appName = decoded.TakeAppName();
    message.procId = decoded.TakeProcId();
    message.msgId = decoded.TakeMsgId();
    message.structuredData = decoded.TakeSd();
    message.bom = decoded.Bom();
    message.msg = decoded.TakeMsg();
}

} // namespace

const char *SyslogFormatName(SyslogFormat format) noexcept
{
    return format == SyslogFormat::kRfc5424 ? "rfc5424" : "rfc3164";
}

bool LooksLikeRfc5424(std::string_view text) noexcept
{
    if (text.empty() || text[0] != '<')
        return false;
    size_t at = 1;
    int value = 0;
    // Reads at most three digits, at positions 1 to 3. "<134>1 " gives 134 and then matches ">1 ".
    // "<1341>" stops at 134 and fails, because "1>" is not ">1 ".
    while (at < text.size() && at <= 3 && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    const size_t digits = at - 1;
    if (digits == 0 || value > 191)
        return false;
    return text.substr(at, 3) == ">1 ";
}

ReceivedMessageDecoder::ReceivedMessageDecoder() = default;
ReceivedMessageDecoder::~ReceivedMessageDecoder() = default;

ReceivedMessage ReceivedMessageDecoder::Decode(std::string_view bytes, const std::string &senderAddress)
{
    ReceivedMessage message;
    message.sender = senderAddress;
    if (LooksLikeRfc5424(bytes)) {
        try {
            FillFromRfc5424(Rfc5424Message::Decode(bytes), message);
            // raw is set only after decoding succeeded, so a refused text reaches raw through the
            // RFC 3164 path.
            message.raw.assign(bytes.data(), bytes.size());
            return message;
        } catch (const EInvalidRfc5424Message &error) {
            // The error is kept and the RFC 3164 fields are filled as well, so one result can
            // carry both.
            message.rfc5424Error = error.Message();
        }
    }
    DecodeRfc3164(bytes, senderAddress, message);
    return message;
}

void ReceivedMessageDecoder::DecodeRfc3164(std::string_view bytes, const std::string &senderAddress,
                                           ReceivedMessage &message)
{
    // At most the first 1024 bytes are decoded, and the rest of a longer datagram is dropped.
    const std::string_view head = bytes.substr(0, std::min(bytes.size(), kRfc3164Length));
    rfc3164_.LoadFromDatagram(head, senderAddress);

    const TIdSysLogMsgPart &part = *rfc3164_.Msg();
    message.format = SyslogFormat::kRfc3164;
    message.raw = rfc3164_.RawText();
    message.pri = rfc3164_.Pri();
    message.facility = rfc3164_.Facility();
    message.severity = rfc3164_.Severity();
    message.timestamp = rfc3164_.Timestamp();
    message.hostname = rfc3164_.Hostname();
    message.msg = part.Text();
    message.process = part.Process();
    message.content = part.Content();
    try {
        const int32_t pid = part.PID();
        // PID gives -1 when there is no process id, so only values of 0 and above are stored.
        if (pid >= 0)
            message.pid = pid;
    } catch (const Exception &) {
        // brackets that hold no integer: no process id
    }
}
