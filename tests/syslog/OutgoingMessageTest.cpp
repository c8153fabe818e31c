// The message a send puts out for the chosen format and fields: RFC 3164 as
// the syslog client sends it (with a TAG from app-name and procid), RFC 5424
// with its fields, the 1024-byte cut counted, and refusals with their texts.

#include "syslog/OutgoingMessage.h"

#include "Rfc5424TestSupport.h"

#include "syslog/IdSysLog.h"

namespace {

using OutgoingMessageTest = SyslogTest;

// Leaves the format at its default, which the first test shows yields RFC 3164 text; only app-name
// and procid, the sources of the TAG, are set.
OutgoingMessageFields Rfc3164(std::string appName = {}, std::string procId = {})
{
    OutgoingMessageFields fields;
    fields.appName = std::move(appName);
    fields.procId = std::move(procId);
    return fields;
}

OutgoingMessageFields Rfc5424(std::string appName, std::string procId, std::string msgId, std::string sd)
{
    // Aggregate order: format, app-name, procid, msgid, structured data.
    OutgoingMessageFields fields{SyslogFormat::kRfc5424, std::move(appName), std::move(procId), std::move(msgId),
                                 std::move(sd)};
    return fields;
}

TEST_F(OutgoingMessageTest, Rfc3164WithoutATagIsTheSyslogClientsDatagram)
{
    // A fixed clock gives the reference message and the composed one the same time stamp, so their
    // texts can be compared byte for byte.
    Clock::ScopedFixedNow now(At(2026, 5, 4, 13, 14, 15));
    TIdSysLogMessage reference;
    reference.Msg()->SetText("hello");
    reference.SetFacility(sfLocalUseSeven);
    reference.SetSeverity(slEmergency);
    reference.SetTimestamp(Clock::Now());

    const OutgoingMessage out = ComposeOutgoingMessage(Rfc3164(), sfLocalUseSeven, slEmergency, "hello");
    EXPECT_EQ(out.text, reference.EncodeText());
    // PRI 184 is local7 (23) times 8 plus emergency (0). The day of the month is padded with a
    // space to two characters.
    EXPECT_EQ(out.text, "<184>May  4 13:14:15 H hello");
    // The whole text fits within 1024 bytes, so nothing is cut.
    EXPECT_EQ(out.cutBytes, 0u);
}

TEST_F(OutgoingMessageTest, Rfc3164TagsFromAppNameAndProcId)
{
    // Every case has PRI 47, syslog (5) times 8 plus debug (7); only the TAG between the host and
    // the text changes.
    const struct {
        const char *appName, *procId, *text;
    } cases[] = {
        {"", "", "<47>May  4 13:14:15 H text"},
        {"-", "42", "<47>May  4 13:14:15 H text"}, // "-" is none, and a procid alone makes no TAG
        {"", "42", "<47>May  4 13:14:15 H text"},
        {"app", "", "<47>May  4 13:14:15 H app: text"},
        {"app", "-", "<47>May  4 13:14:15 H app: text"},
        {"app", "42", "<47>May  4 13:14:15 H app[42]: text"},
    };
    Clock::ScopedFixedNow now(At(2026, 5, 4, 13, 14, 15));
    for (const auto &c : cases)
        EXPECT_EQ(ComposeOutgoingMessage(Rfc3164(c.appName, c.procId), sfSysLogInternal, slDebug, "text").text,
                  c.text)
            << c.appName << "/" << c.procId;
}

TEST_F(OutgoingMessageTest, Rfc3164CountsTheBytesBeyondTheCut)
{
    Clock::ScopedFixedNow now(At(2026, 5, 4, 13, 14, 15));
    // "<47>May  4 13:14:15 H " is 22 bytes, "app[1]: " 8 more: 994 bytes of room.
    const struct {
        size_t textLength;
        size_t cut;
    } cases[] = {{994, 0}, {995, 1}, {2000, 1006}};
    // 994 bytes of text exactly fill 1024. 995 cuts 1. 2000 makes 30 + 2000 = 2030 bytes, which is
    // 1006 over.
    for (const auto &c : cases) {
        const OutgoingMessage out
            = ComposeOutgoingMessage(Rfc3164("app", "1"), sfSysLogInternal, slDebug, std::string(c.textLength, 'x'));
        // The composed text is the 30-byte head plus the text, capped at 1024.
        EXPECT_EQ(out.text.size(), std::min<size_t>(1024, 30 + c.textLength)) << c.textLength;
        EXPECT_EQ(out.cutBytes, c.cut) << c.textLength;
    }
}

TEST_F(OutgoingMessageTest, Rfc5424CarriesEveryFieldAndNilForTheEmptyOnes)
{
    // UTC makes the time stamp end in Z. Both "-" and an empty structured data come out as the nil
    // "-", and so do empty app-name, procid and msgid.
    ScopedTimeZone zone(kZoneUtc);
    Clock::ScopedFixedNow now(kDecemberInstant);
    const struct {
        OutgoingMessageFields fields;
        const char *text;
    } cases[] = {
        {Rfc5424("", "", "", "-"), "<47>1 2026-12-13T09:58:48.123456Z H - - - - hi"},
        {Rfc5424("", "", "", ""), "<47>1 2026-12-13T09:58:48.123456Z H - - - - hi"},
        {Rfc5424("app", "42", "ID7", R"([a@32473 k="v\]"][b x="1"])"),
         R"(<47>1 2026-12-13T09:58:48.123456Z H app 42 ID7 [a@32473 k="v\]"][b x="1"] hi)"},
    };
    // The structured data is carried as given, the escaped ']' included.
    for (const auto &c : cases)
        EXPECT_EQ(ComposeOutgoingMessage(c.fields, sfSysLogInternal, slDebug, "hi").text, c.text);
}

TEST_F(OutgoingMessageTest, RefusesWhatRfc5424Forbids)
{
    // The RFC 5424 limits on app-name and procid hold even in an RFC 3164 send. "my app" fails at
    // offset 2, its space. "[a" fails at offset 2, the end of the text, where ']' is looked for.
    const struct {
        OutgoingMessageFields fields;
        std::string text;
        const char *refusal;
    } cases[] = {
        {Rfc3164(std::string(49, 'a')), "", "APP-NAME is longer than 48 characters"},
        {Rfc3164("my app"), "", "APP-NAME has a character outside printable US-ASCII (33 to 126) at offset 2"},
        {Rfc3164("app", std::string(129, '1')), "", "PROCID is longer than 128 characters"},
        {Rfc5424("", "", std::string(33, 'm'), "-"), "", "MSGID is longer than 32 characters"},
        {Rfc5424("", "", "", "[a"), "", "structured data: missing ']' at offset 2"},
        {Rfc5424("", "", "", "-"), std::string(70000, 'x'), "bytes long; at most 65536 are allowed"},
    };
    for (const auto &c : cases) {
        const std::string refusal
            = RefusalOf([&] { ComposeOutgoingMessage(c.fields, sfSysLogInternal, slDebug, c.text); });
        // Only part of each refusal is matched, so these cases fix the reason and not the full
        // wording; the 70000-byte case checks only the tail that names the limit.
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
}

} // namespace
