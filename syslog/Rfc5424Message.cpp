/*
 * Builds, checks, encodes and decodes RFC 5424 messages. The setters validate each field through
 * Rfc5424Text before storing it, so EncodeTo only has to check the total length and the UTF-8
 * behind a BOM. EncodedLength counts the bytes EncodeTo writes, so the length limit is enforced
 * and the buffer reserved before anything is appended. Decode walks the text with one Cursor in
 * header order, hands TIMESTAMP to Rfc5424Timestamp::Parse and STRUCTURED-DATA to
 * StructuredData::ReadReceived with offsets into the whole text, and stores "-" as an empty string
 * just as the setters do.
 */
#include "syslog/Rfc5424Message.h"

#include "net/IdStack.h"
#include "syslog/Rfc5424Text.h"

namespace {

using Rfc5424Text::Cursor;

// Exclusive bound shared by SetPri and ReadPri: PRI values 0 to 191 are accepted.
constexpr int kPriLimit = 192;
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kDecodeContext = "RFC 5424 message";

// Stores a header field after checking it; nil ("" or "-") is stored as "".
void SetHeaderField(std::string &field, std::string_view name, std::string_view value, size_t maxLength)
{
    // Throws before the field is touched, so a refused value leaves the old one in place; ""
    // passes the check as nil.
    Rfc5424Text::CheckHeaderField(name, value, maxLength);
    if (value == Rfc5424Text::kNil)
        value = {};
    field.assign(value.data(), value.size());
}

void AppendField(std::string &out, const std::string &field)
{
    out.push_back(' ');
    // An empty field is the nil state and is written back as "-", so a field set to "" or "-"
    // encodes the same way.
    if (field.empty())
        out.append(Rfc5424Text::kNil);
    else
        out.append(field);
}

// Writes PRI without leading zeros: 165 gives "<165>"; 13 gives "<13>" because the hundreds test
// fails and the tens digit is 13 / 10 % 10 = 1; 5 gives "<5>". The 0 to 191 range keeps pri below
// 1000, the most this handles.
void AppendPri(std::string &out, unsigned pri)
{
    out.push_back('<');
    if (pri >= 100)
        out.push_back(static_cast<char>('0' + pri / 100));
    if (pri >= 10)
        out.push_back(static_cast<char>('0' + pri / 10 % 10));
    out.push_back(static_cast<char>('0' + pri % 10));
    out.push_back('>');
}

// Reads one SP-terminated header field of at most maxLength printable
// characters; "-" gives "".
std::string ReadHeaderField(Cursor &cursor, std::string_view name, size_t maxLength)
{
    const size_t start = cursor.Position();
    if (cursor.AtEnd())
        cursor.Fail(std::string(name) + " is missing");
    const std::string_view token = cursor.TakeToken();
    // TakeToken stops on the next SP without consuming it, so an empty token means the cursor
    // already sat on a second space.
    if (token.empty())
        cursor.Fail(std::string(name) + " is empty (a second space; \"-\" stands for none)", start);
    for (size_t i = 0; i < token.size(); ++i) {
        if (!Rfc5424Text::IsPrintUsAscii(token[i]))
            cursor.Fail(std::string(name) + " has a character outside printable US-ASCII (33 to 126)", start + i);
    }
    if (token.size() > maxLength)
        cursor.Fail(std::string(name) + " is longer than " + std::to_string(maxLength) + " characters", start);
    // Expect(' ', ...) spelled out, so that the error text is built only on failure.
    if (cursor.AtEnd() || cursor.Peek() != ' ')
        cursor.Fail("expected ' ' after " + std::string(name));
    cursor.Advance();
    return token == Rfc5424Text::kNil ? std::string() : std::string(token);
}

// Leading zeros are accepted, so "<013>" reads as 13.
int ReadPri(Cursor &cursor)
{
    cursor.Expect('<', "'<' to start PRI");
    const size_t start = cursor.Position();
    int value = 0;
    while (!cursor.AtEnd() && Rfc5424Text::IsDigit(cursor.Peek())) {
        // Fails on the fourth digit before consuming it, which also keeps value below 1000;
        // "<1234>" fails at the offset of the first digit.
        if (cursor.Position() - start == 3)
            cursor.Fail("PRI has more than 3 digits", start);
        value = value * 10 + (cursor.Peek() - '0');
        cursor.Advance();
    }
    if (cursor.Position() == start)
        cursor.Fail("PRI needs 1 to 3 digits");
    if (value >= kPriLimit)
        cursor.Fail("PRI " + std::to_string(value) + " is above 191", start);
    cursor.Expect('>', "'>' to end PRI");
    return value;
}

} // namespace

Rfc5424Message::Rfc5424Message() : timestamp_(Rfc5424Timestamp::Now())
{
    // A name RFC 5424 does not allow (a space in it, say) is not this
    // message's to refuse: the RFC's answer to an unknown host name is nil.
    const std::string local = HostNameForNewSyslogMessage();
    // HeaderFieldProblem also passes "", so an empty local name leaves hostname_ nil as well.
    if (Rfc5424Text::HeaderFieldProblem("HOSTNAME", local, kMaxHostnameLength).empty() && local != Rfc5424Text::kNil)
        hostname_ = local;
}

void Rfc5424Message::SetPri(int pri)
{
    if (pri < 0 || pri >= kPriLimit)
        throw EInvalidRfc5424Message("PRI " + std::to_string(pri) + " is outside 0 to 191");
    pri_ = static_cast<TIdSyslogPRI>(pri);
}

void Rfc5424Message::SetFacility(TIdSyslogFacility facility)
{
    // Keeps the severity bits and replaces the rest: from PRI 13 (severity bits 5), a facility
    // number of 4 gives 4 * 8 + 5 = 37. Going through SetPri, a result of 192 or more throws and
    // pri_ stays as it was.
    SetPri(FacilityToNumber(facility) * 8 + (pri_ & 7));
}

void Rfc5424Message::SetSeverity(TIdSyslogSeverity severity)
{
    // Keeps the facility bits: from PRI 13, a severity number of 3 gives 8 + 3 = 11.
    SetPri((pri_ & ~7) + SeverityToNumber(severity));
}

void Rfc5424Message::SetTimestamp(const std::optional<Rfc5424Timestamp> &timestamp)
{
    // Nothing is taken as the nil TIMESTAMP; a present one is checked first, so a refused value
    // leaves the old timestamp in place.
    if (timestamp) {
        if (const std::string problem = timestamp->Problem(); !problem.empty())
            throw EInvalidRfc5424Message(problem);
    }
    timestamp_ = timestamp;
}

void Rfc5424Message::StampNow()
{
    timestamp_ = Rfc5424Timestamp::Now();
}

void Rfc5424Message::SetHostname(std::string_view hostname)
{
    SetHeaderField(hostname_, "HOSTNAME", hostname, kMaxHostnameLength);
}

void Rfc5424Message::SetAppName(std::string_view appName)
{
    SetHeaderField(appName_, "APP-NAME", appName, kMaxAppNameLength);
}

void Rfc5424Message::SetProcId(std::string_view procId)
{
    SetHeaderField(procId_, "PROCID", procId, kMaxProcIdLength);
}

void Rfc5424Message::SetMsgId(std::string_view msgId)
{
    SetHeaderField(msgId_, "MSGID", msgId, kMaxMsgIdLength);
}

size_t Rfc5424Message::EncodedLength() const noexcept
{
    const auto fieldLength = [](const std::string &field) { return field.empty() ? size_t{1} : field.size(); };
    // "<", the digits, ">1" and a space before each of the six fields after VERSION.
    size_t length = 1 + (pri_ >= 100 ? 3 : pri_ >= 10 ? 2 : 1) + 2 + 6;
    length += timestamp_ ? timestamp_->TextLength() : 1;
    length += fieldLength(hostname_) + fieldLength(appName_) + fieldLength(procId_) + fieldLength(msgId_);
    length += sd_.Text().size();
    // The SP before MSG is counted only in the cases where EncodeTo writes it, with a BOM or a
    // non-empty MSG; the limit check depends on both counting the same bytes.
    if (bom_ || !msg_.empty())
        length += 1 + (bom_ ? kBom.size() : 0) + msg_.size();
    return length;
}

void Rfc5424Message::EncodeTo(std::string &out) const
{
    const size_t length = EncodedLength();
    // Both checks run before out is cleared, so a throw leaves the caller's buffer as it was.
    if (length > kMaxMessageLength)
        throw EInvalidRfc5424Message("message is " + std::to_string(length) + " bytes long; at most " +
                                     std::to_string(kMaxMessageLength) + " are allowed");
    if (bom_) {
        if (const size_t bad = Rfc5424Text::FirstInvalidUtf8(msg_); bad != std::string_view::npos)
            throw EInvalidRfc5424Message("MSG is not valid UTF-8 at offset " + std::to_string(bad) +
                                         ", which the BOM in front of it promises");
    }
    out.clear();
    // With the exact size reserved, the appends below never reallocate, and a buffer reused from
    // an earlier call may need no allocation at all.
    out.reserve(length);
    AppendPri(out, pri_);
    out.push_back('1');
    out.push_back(' ');
    if (timestamp_)
        timestamp_->AppendTo(out);
    else
        out.append(Rfc5424Text::kNil);
    AppendField(out, hostname_);
    AppendField(out, appName_);
    AppendField(out, procId_);
    AppendField(out, msgId_);
    out.push_back(' ');
    out.append(sd_.Text());
    if (bom_ || !msg_.empty()) {
        out.push_back(' ');
        if (bom_)
            out.append(kBom);
        out.append(msg_);
    }
}

std::string Rfc5424Message::EncodeText() const
{
    std::string text;
    EncodeTo(text);
    return text;
}

Rfc5424Message Rfc5424Message::Decode(std::string_view text)
{
    Cursor cursor(text, kDecodeContext);
    if (text.size() > kMaxMessageLength)
        throw EInvalidRfc5424Message(std::string(kDecodeContext) + ": " + std::to_string(text.size()) +
                                     " bytes is longer than the 65536 allowed");
    // The NilTag constructor skips the clock and the host name lookup; every field starts nil and
    // PRI keeps 13 only until ReadPri overwrites it.
    Rfc5424Message message{NilTag{}};
    message.pri_ = static_cast<TIdSyslogPRI>(ReadPri(cursor));
    // VERSION must be exactly "1": "<13>10 " fails at the '0', where a space is expected.
    cursor.Expect('1', "VERSION 1");
    cursor.Expect(' ', "' ' after VERSION");

    const size_t stampStart = cursor.Position();
    if (cursor.AtEnd())
        cursor.Fail("TIMESTAMP is missing");
    const std::string_view stamp = cursor.TakeToken();
    if (stamp.empty())
        cursor.Fail("TIMESTAMP is empty (a second space; \"-\" stands for none)", stampStart);
    // stampStart is passed as the base offset so Parse's errors name offsets in the whole message;
    // Parse also refuses anything left in the token after the UTC offset.
    if (stamp != Rfc5424Text::kNil)
        message.timestamp_ = Rfc5424Timestamp::Parse(stamp, "RFC 5424 message: TIMESTAMP", stampStart);
    cursor.Expect(' ', "' ' after TIMESTAMP");

    message.hostname_ = ReadHeaderField(cursor, "HOSTNAME", kMaxHostnameLength);
    message.appName_ = ReadHeaderField(cursor, "APP-NAME", kMaxAppNameLength);
    message.procId_ = ReadHeaderField(cursor, "PROCID", kMaxProcIdLength);
    message.msgId_ = ReadHeaderField(cursor, "MSGID", kMaxMsgIdLength);

    size_t position = cursor.Position();
    // ReadReceived reads the whole text from position and moves position past the structured data;
    // the cursor is advanced by the same amount to stay in step.
    message.sd_ = StructuredData::ReadReceived(text, position);
    cursor.Advance(position - cursor.Position());
    // A message may end right after STRUCTURED-DATA; it then has no MSG and no BOM.
    if (cursor.AtEnd())
        return message;
    if (cursor.Peek() != ' ')
        cursor.Fail("expected ' ' before MSG after STRUCTURED-DATA");
    cursor.Advance();

    // Everything after the SP is MSG, spaces included; a lone trailing SP gives an empty MSG,
    // which EncodeTo then writes without that SP.
    std::string_view msg = cursor.Rest();
    const size_t msgStart = cursor.Position();
    // Only a MSG starting with the BOM is checked as UTF-8; other bytes are kept as they are. The
    // error offset adds msgStart and the BOM length so it points into the whole text.
    if (msg.substr(0, kBom.size()) == kBom) {
        message.bom_ = true;
        msg.remove_prefix(kBom.size());
        if (const size_t bad = Rfc5424Text::FirstInvalidUtf8(msg); bad != std::string_view::npos)
            cursor.Fail("MSG after the BOM is not valid UTF-8", msgStart + kBom.size() + bad);
    }
    message.msg_.assign(msg.data(), msg.size());
    return message;
}
