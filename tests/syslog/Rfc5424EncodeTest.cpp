// Building and encoding RFC 5424 messages: exact bytes, nil fields, the BOM,
// and every field limit at its edge.

#include "syslog/Rfc5424Message.h"

#include "Rfc5424TestSupport.h"

#include <string>

namespace {

using Rfc5424Encoding = SyslogTest;

// A message with every header field set, stamped by the fixed clock.
Rfc5424Message FullMessage()
{
    Rfc5424Message message;
    message.SetFacility(sfLocalUseFour);
    message.SetSeverity(slNotice);
    message.SetAppName("app");
    message.SetProcId("42");
    message.SetMsgId("ID47");
    message.SetMsg("hello");
    return message;
}

// A header of 165 is local use four (20) times 8 plus notice (5). The fixed instant
// 09:58:48.123456Z is written in each zone's local time with its own offset: +01:00 gives 10:58,
// -03:30 gives 06:28, and UTC is written as Z rather than +00:00. Central Europe in December is on
// its winter +01:00, so it matches the fixed +01 zone.
TEST_F(Rfc5424Encoding, StampsNowWithMicrosecondsAndTheLocalOffset)
{
    struct Case {
        const char *zone;
        std::string expected;
    };
    // Every case shares one fixed instant, so any difference between rows comes only from the
    // zone.
    const Case cases[] = {
        {kZonePlusOne, "<165>1 2026-12-13T10:58:48.123456+01:00 H app 42 ID47 - hello"},
        {kZoneMinusThreeThirty, "<165>1 2026-12-13T06:28:48.123456-03:30 H app 42 ID47 - hello"},
        {kZoneUtc, "<165>1 2026-12-13T09:58:48.123456Z H app 42 ID47 - hello"},
        {kZoneCentralEurope, "<165>1 2026-12-13T10:58:48.123456+01:00 H app 42 ID47 - hello"},
    };
    Clock::ScopedFixedNow now(kDecemberInstant);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        // The zone is set inside the loop so each row sees only its own zone, and the scope
        // restores the previous one before the next row.
        ScopedTimeZone zone(c.zone);
        // A fresh message is built for each zone, so the timestamp is taken after that zone is in
        // force.
        EXPECT_EQ(FullMessage().EncodeText(), c.expected);
    }
}

// Twelve noon UTC on 1 July falls in summer time, so the offset is +02:00 and the local hour is
// 14. The winter +01:00 must not be reused.
TEST_F(Rfc5424Encoding, OffsetFollowsSummerTimeOfTheMoment)
{
    ScopedTimeZone zone(kZoneCentralEurope);
    Clock::ScopedFixedNow now(Clock::UnixMicroseconds{1'782'907'200'000'001}); // 2026-07-01T12:00:00.000001Z
    EXPECT_EQ(Rfc5424Timestamp::Now().Text(), "2026-07-01T14:00:00.000001+02:00");
}

// A clock fixed at local milliseconds still gives a six-digit fraction: 730 ms is written .730000.
// The offset comes from the zone in force.
TEST_F(Rfc5424Encoding, ClockFixedAtALocalTimeGivesItsMillisecondsAndZoneOffset)
{
    ScopedTimeZone zone(kZoneMinusThreeThirty);
    Clock::ScopedFixedNow now(At(2026, 12, 6, 10, 58, 48, 730));
    EXPECT_EQ(Rfc5424Timestamp::Now().Text(), "2026-12-06T10:58:48.730000-03:30");
    // The RFC 3164 view of the same clock is unchanged by the finer stamp.
    EXPECT_EQ(Clock::Now(), At(2026, 12, 6, 10, 58, 48, 730));
}

// Fixed at a UTC instant, the millisecond-level RFC 3164 clock reports the local time in the
// +01:00 zone, 10:58:48.123, with the microseconds cut to milliseconds.
TEST_F(Rfc5424Encoding, ClockFixedAtAnInstantShowsItsLocalTimeToTheRfc3164Side)
{
    ScopedTimeZone zone(kZonePlusOne);
    Clock::ScopedFixedNow now(kDecemberInstant);
    EXPECT_EQ(Clock::Now(), At(2026, 12, 13, 10, 58, 48, 123));
}

TEST_F(Rfc5424Encoding, EmptyFieldsAreNilAndNoDefaultsAreInvented)
{
    ScopedTimeZone zone(kZoneUtc);
    Clock::ScopedFixedNow now(kDecemberInstant);
    Rfc5424Message message;
    // An untouched message has PRI 13 and is stamped now. The hostname is the local host name (H
    // here), and the other fields are dashes. With no MSG there is no trailing space.
    EXPECT_EQ(message.EncodeText(), "<13>1 2026-12-13T09:58:48.123456Z H - - - -");

    message.SetTimestamp(std::nullopt);
    message.SetHostname("");
    // Clearing the timestamp and hostname makes all six header fields nil: TIMESTAMP, HOSTNAME,
    // APP-NAME, PROCID, MSGID and STRUCTURED-DATA.
    EXPECT_EQ(message.EncodeText(), "<13>1 - - - - - -");

    // A lone "-" is nil too, and reads back as empty.
    message.SetAppName("-");
    message.SetProcId("-");
    message.SetMsgId("-");
    // Setting "-" stores empty, so the getter never returns the nil marker itself.
    EXPECT_EQ(message.AppName(), "");
    EXPECT_EQ(message.EncodeText(), "<13>1 - - - - - -");
}

TEST_F(Rfc5424Encoding, MsgIsWrittenAsBytesWithTheBomOnlyWhenAsked)
{
    ScopedTimeZone zone(kZoneUtc);
    Clock::ScopedFixedNow now(kDecemberInstant);
    struct Case {
        const char *name;
        std::string msg;
        bool bom;
        std::string expectedTail; // after "... H - - - -"
    };
    // The explicit lengths 6 and 7 keep the embedded NUL, which a plain C string would end at. The
    // BOM literal is split after \xBF because otherwise the hex escape would swallow "caf" as more
    // hex digits. A BOM with an empty MSG still writes the space and the three BOM bytes.
    const Case cases[] = {
        {"no MSG: no trailing space", "", false, ""},
        {"plain", "abc", false, " abc"},
        {"bytes as they are", std::string("a\0\xff\r\nb", 6), false, std::string(" a\0\xff\r\nb", 7)},
        {"BOM in front", "caf\xC3\xA9", true, " \xEF\xBB\xBF" "caf\xC3\xA9"},
        {"BOM with an empty MSG", "", true, " \xEF\xBB\xBF"},
        {"leading spaces kept", "  x", false, "   x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rfc5424Message message;
        message.SetMsg(c.msg);
        // The BOM flag is set per case on a fresh message, so no row inherits an earlier row's
        // flag.
        message.SetBom(c.bom);
        EXPECT_EQ(message.EncodeText(), "<13>1 2026-12-13T09:58:48.123456Z H - - - -" + c.expectedTail);
    }
}

TEST_F(Rfc5424Encoding, BomRefusesAMsgThatIsNotUtf8)
{
    Rfc5424Message message;
    message.SetMsg("ok \xC3(");
    // Without the BOM, MSG bytes are not checked at all. With it, the byte sequence starting after
    // "ok " (offset 3) is refused.
    EXPECT_EQ(RefusalOf([&] { (void)message.EncodeText(); }), "(accepted)");
    message.SetBom(true);
    EXPECT_EQ(RefusalOf([&] { (void)message.EncodeText(); }),
              "MSG is not valid UTF-8 at offset 3, which the BOM in front of it promises");
}

TEST_F(Rfc5424Encoding, PriFollowsFacilityAndSeverity)
{
    Rfc5424Message message;
    // PRI is facility times 8 plus severity. The default 13 grows to 191 for local use seven
    // (23*8+7), and kernel with emergency gives 0. SetPri(47) splits back into facility 5 and
    // severity 7. SetPri(192) is refused and leaves 47 in place.
    EXPECT_EQ(message.Pri(), 13);
    message.SetFacility(sfLocalUseSeven);
    message.SetSeverity(slDebug);
    EXPECT_EQ(message.Pri(), 191);
    EXPECT_EQ(message.EncodeText().substr(0, 7), "<191>1 ");
    message.SetFacility(sfKernel);
    message.SetSeverity(slEmergency);
    EXPECT_EQ(message.EncodeText().substr(0, 5), "<0>1 ");
    message.SetPri(47);
    EXPECT_EQ(message.Facility(), sfSysLogInternal);
    EXPECT_EQ(message.Severity(), slDebug);
    EXPECT_EQ(RefusalOf([&] { message.SetPri(192); }), "PRI 192 is outside 0 to 191");
    EXPECT_EQ(message.Pri(), 47);
}

TEST_F(Rfc5424Encoding, HeaderFieldsAreRefusedBeyondTheirLimits)
{
    using Setter = void (Rfc5424Message::*)(std::string_view);
    struct Field {
        const char *name;
        Setter set;
        size_t limit;
    };
    const Field fields[] = {
        {"HOSTNAME", &Rfc5424Message::SetHostname, 255},
        {"APP-NAME", &Rfc5424Message::SetAppName, 48},
        {"PROCID", &Rfc5424Message::SetProcId, 128},
        {"MSGID", &Rfc5424Message::SetMsgId, 32},
    };
    for (const Field &field : fields) {
        SCOPED_TRACE(field.name);
        Rfc5424Message message;
        // A value of exactly the limit must be accepted. It must appear between spaces, because
        // header fields are space-separated.
        const std::string longest(field.limit, 'x');
        EXPECT_EQ(RefusalOf([&] { (message.*field.set)(longest); }), "(accepted)");
        EXPECT_NE(message.EncodeText().find(" " + longest + " "), std::string::npos);

        // The text is taken before the refused call so the next check can prove the refusal left
        // the message unchanged.
        const std::string first = message.EncodeText();
        EXPECT_EQ(RefusalOf([&] { (message.*field.set)(longest + "x"); }),
                  std::string(field.name) + " is longer than " + std::to_string(field.limit) + " characters");
        EXPECT_EQ(message.EncodeText(), first) << "a refused value changes nothing";

        // Printable US-ASCII only: the edges 33 and 126 pass, 32, 127 and
        // bytes above 127 do not.
        EXPECT_EQ(RefusalOf([&] { (message.*field.set)("!~"); }), "(accepted)");
        // Space, DEL, a byte above 127, a tab and a NUL are each refused. The NUL string is built
        // with length 3 so the terminator does not cut it off.
        for (const std::string &bad : {std::string("a b"), std::string("a\x7f"), std::string("\xC3\xA9"),
                                      std::string("a\tb"), std::string("a\0b", 3)}) {
            // Each bad value starting with 'a' fails at offset 1; the one starting with a high
            // byte fails at offset 0.
            const size_t offset = bad[0] == 'a' ? 1 : 0;
            EXPECT_EQ(RefusalOf([&] { (message.*field.set)(bad); }),
                      std::string(field.name) +
                          " has a character outside printable US-ASCII (33 to 126) at offset " + std::to_string(offset));
        }
    }
}

TEST_F(Rfc5424Encoding, LocalHostNameThatRfc5424ForbidsBecomesNil)
{
    // A local host name with a space, or one of 256 characters, is not refused but becomes nil.
    // One of 255 is kept as it is.
    UseHostName("my host");
    EXPECT_EQ(Rfc5424Message().Hostname(), "");
    UseHostName(std::string(256, 'h'));
    EXPECT_EQ(Rfc5424Message().Hostname(), "");
    UseHostName(std::string(255, 'h'));
    EXPECT_EQ(Rfc5424Message().Hostname(), std::string(255, 'h'));
}

TEST_F(Rfc5424Encoding, StructuredDataIsWrittenInPlace)
{
    ScopedTimeZone zone(kZoneUtc);
    Clock::ScopedFixedNow now(kDecemberInstant);
    Rfc5424Message message;
    StructuredData sd;
    sd.Add({"exampleSDID@32473", {{"iut", "3"}, {"note", "a \"q\" \\ ]"}}});
    message.SetSd(sd);
    message.SetMsg("m");
    EXPECT_EQ(message.EncodeText(),
              "<13>1 2026-12-13T09:58:48.123456Z H - - - [exampleSDID@32473 iut=\"3\" note=\"a \\\"q\\\" \\\\ \\]\"] m");
}

TEST_F(Rfc5424Encoding, WholeMessageOver64KiBIsRefusedNotCut)
{
    ScopedTimeZone zone(kZoneUtc);
    Clock::ScopedFixedNow now(kDecemberInstant);
    Rfc5424Message message;
    // The header length is measured from the exact text, including the space before MSG. A MSG of
    // 65536 minus that length then makes the message exactly 65536 bytes, the largest allowed.
    const size_t header = std::string("<13>1 2026-12-13T09:58:48.123456Z H - - - - ").size();
    message.SetMsg(std::string(65536 - header, 'x'));
    EXPECT_EQ(message.EncodeText().size(), 65536u);

    message.SetMsg(std::string(65537 - header, 'x'));
    std::string out = "kept";
    // One byte over is refused rather than cut, and the output buffer keeps its earlier content
    // "kept".
    EXPECT_EQ(RefusalOf([&] { message.EncodeTo(out); }), "message is 65537 bytes long; at most 65536 are allowed");
    EXPECT_EQ(out, "kept");

    // The BOM counts.
    message.SetMsg(std::string(65536 - header - 2, 'x'));
    message.SetBom(true);
    EXPECT_EQ(RefusalOf([&] { message.EncodeTo(out); }), "message is 65537 bytes long; at most 65536 are allowed");
}

TEST_F(Rfc5424Encoding, EncodeToReusesTheBuffer)
{
    Rfc5424Message message;
    message.SetMsg("first");
    std::string out;
    message.EncodeTo(out);
    const std::string first = out;
    message.SetMsg("x");
    message.EncodeTo(out);
    // EncodeTo overwrites rather than appends. Replacing the 5-byte "first" with "x" keeps the
    // header, ends in 'x' and shrinks the output by 4.
    EXPECT_EQ(out.substr(0, first.size() - 5), first.substr(0, first.size() - 5));
    EXPECT_EQ(out.back(), 'x');
    EXPECT_EQ(out.size(), first.size() - 4);
}

TEST_F(Rfc5424Encoding, TimestampFieldsAreCheckedWhenSet)
{
    struct Case {
        const char *name;
        Rfc5424Timestamp stamp;
        std::string expected; // refusal text, or the encoded stamp
    };
    // The last two arguments are the number of fraction digits and the UTC offset in minutes. For
    // example, -420 is written -07:00, and 3000 microseconds with 3 digits is written .003.
    const auto stamp = [](int year, int month, int day, int hour, int minute, int second, int micro, int digits,
                          int offset) {
        return Rfc5424Timestamp{year, month, day, hour, minute, second, micro, digits, offset};
    };
    // 2028 is a leap year and 2026 is not. Second 60 and hour 24 are refused. 123456 microseconds
    // cannot be shown in 3 digits without losing precision. An offset of 1440 minutes is one past
    // +23:59.
    const Case cases[] = {
        {"whole seconds", stamp(2026, 2, 28, 0, 0, 0, 0, 0, 0), "2026-02-28T00:00:00Z"},
        {"three digits", stamp(2026, 2, 28, 23, 59, 59, 3000, 3, -420), "2026-02-28T23:59:59.003-07:00"},
        {"largest offset", stamp(9999, 12, 31, 1, 2, 3, 999999, 6, 1439), "9999-12-31T01:02:03.999999+23:59"},
        {"leap day", stamp(2028, 2, 29, 0, 0, 0, 0, 0, 0), "2028-02-29T00:00:00Z"},
        {"no leap day", stamp(2026, 2, 29, 0, 0, 0, 0, 0, 0), "TIMESTAMP date does not exist"},
        {"month 13", stamp(2026, 13, 1, 0, 0, 0, 0, 0, 0), "TIMESTAMP date does not exist"},
        {"leap second", stamp(2026, 6, 30, 23, 59, 60, 0, 0, 0), "TIMESTAMP time of day is out of range"},
        {"hour 24", stamp(2026, 6, 30, 24, 0, 0, 0, 0, 0), "TIMESTAMP time of day is out of range"},
        {"fraction too fine for its digits", stamp(2026, 6, 30, 0, 0, 0, 123456, 3, 0),
         "TIMESTAMP microseconds do not fit the number of fraction digits"},
        {"seven digits", stamp(2026, 6, 30, 0, 0, 0, 0, 7, 0), "TIMESTAMP second fraction must have 0 to 6 digits"},
        {"offset of a day", stamp(2026, 6, 30, 0, 0, 0, 0, 0, 1440), "TIMESTAMP UTC offset is outside -23:59 to +23:59"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rfc5424Message message;
        const std::string refusal = RefusalOf([&] { message.SetTimestamp(c.stamp); });
        // Accepted stamps are compared by their text and refused ones by their refusal, so one
        // expected column serves both outcomes.
        EXPECT_EQ(refusal == "(accepted)" ? c.stamp.Text() : refusal, c.expected);
    }
}

TEST_F(Rfc5424Encoding, OffsetWithSecondsIsWrittenAsUtc)
{
    // Monrovia's mean time was 44 minutes 30 seconds behind UTC.
    Clock::PreciseLocalTime local{1960, 1, 1, 0, 10, 0, 5, -(44 * 60 + 30)};
    // An offset with seconds cannot be written as ±hh:mm, so the time is moved to UTC: 00:10:00
    // behind by 44:30 becomes 00:54:30Z. The second case, 23:50:00 ahead by 44:30, becomes
    // 23:05:30Z.
    EXPECT_EQ(Rfc5424Timestamp::FromPreciseLocalTime(local).Text(), "1960-01-01T00:54:30.000005Z");
    local = {1960, 1, 1, 23, 50, 0, 0, 44 * 60 + 30};
    EXPECT_EQ(Rfc5424Timestamp::FromPreciseLocalTime(local).Text(), "1960-01-01T23:05:30.000000Z");
}

TEST_F(Rfc5424Encoding, LocalDateTimeTakesTheOffsetOfItsOwnDate)
{
    ScopedTimeZone zone(kZoneCentralEurope);
    // The offset comes from the given date, not from now: July gets +02:00 and January +01:00.
    // Five milliseconds are written as .005000.
    EXPECT_EQ(Rfc5424Timestamp::FromLocalDateTime(At(2026, 7, 1, 12, 0, 0, 5)).Text(),
              "2026-07-01T12:00:00.005000+02:00");
    EXPECT_EQ(Rfc5424Timestamp::FromLocalDateTime(At(2026, 1, 1, 12, 0, 0)).Text(), "2026-01-01T12:00:00.000000+01:00");
}

TEST_F(Rfc5424Encoding, RealClockGivesTheCurrentOffset)
{
    ScopedTimeZone zone(kZoneMinusThreeThirty);
    const std::string text = Rfc5424Timestamp::Now().Text();
    // The real clock always gives 32 characters: 19 for the date and time, 7 for the dot and six
    // digits, and 6 for the offset. So the offset starts at index 26.
    ASSERT_EQ(text.size(), 32u) << text;
    EXPECT_EQ(text.substr(19, 1), ".");
    EXPECT_EQ(text.substr(26), "-03:30");
}

} // namespace
