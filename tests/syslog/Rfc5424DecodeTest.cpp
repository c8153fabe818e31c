// Decoding RFC 5424 messages: the RFC's own examples, every header field,
// malformed input with the offset of the fault, and round trips.

#include "syslog/Rfc5424Message.h"

#include "Rfc5424TestSupport.h"

#include <string>

namespace {

using Rfc5424Decoding = SyslogTest;

// The UTF-8 byte order mark. Placed before MSG, it sets Bom() and is not part of Msg().
const std::string kBom = "\xEF\xBB\xBF";

TEST_F(Rfc5424Decoding, RfcExampleWithBomAndNilProcId)
{
    // PRI 34 is facility 4 times 8 plus critical (2). The "-" given as PROCID and as
    // STRUCTURED-DATA is nil.
    const Rfc5424Message message = Rfc5424Message::Decode(
        "<34>1 2003-10-11T22:14:15.003Z mymachine.example.com su - ID47 - " + kBom + "'su root' failed for lonvick on /dev/pts/8");
    EXPECT_EQ(message.Pri(), 34);
    EXPECT_EQ(message.Facility(), sfSecurityOne);
    EXPECT_EQ(message.Severity(), slCritical);
    ASSERT_TRUE(message.Timestamp());
    // The fields in order are year, month, day, hour, minute, second, microseconds, the count of
    // fraction digits written, and the offset in minutes; .003 is 3000 microseconds written with 3
    // digits.
    EXPECT_EQ(*message.Timestamp(), (Rfc5424Timestamp{2003, 10, 11, 22, 14, 15, 3000, 3, 0}));
    EXPECT_EQ(message.Hostname(), "mymachine.example.com");
    EXPECT_EQ(message.AppName(), "su");
    // The nil "-" decodes to an empty field.
    EXPECT_EQ(message.ProcId(), "");
    EXPECT_EQ(message.MsgId(), "ID47");
    EXPECT_TRUE(message.Sd().IsNil());
    EXPECT_TRUE(message.Bom());
    EXPECT_EQ(message.Msg(), "'su root' failed for lonvick on /dev/pts/8");
}

TEST_F(Rfc5424Decoding, RfcExampleWithNegativeOffsetAndNoBom)
{
    const std::string text = "<165>1 2003-08-24T05:14:15.000003-07:00 192.0.2.1 myproc 8710 - - %% It's time to make the do-nuts.";
    const Rfc5424Message message = Rfc5424Message::Decode(text);
    EXPECT_EQ(message.Facility(), sfLocalUseFour);
    EXPECT_EQ(message.Severity(), slNotice);
    // .000003 is 3 microseconds written with 6 digits, and -07:00 is -420 minutes.
    EXPECT_EQ(*message.Timestamp(), (Rfc5424Timestamp{2003, 8, 24, 5, 14, 15, 3, 6, -420}));
    EXPECT_EQ(message.Hostname(), "192.0.2.1");
    EXPECT_EQ(message.AppName(), "myproc");
    EXPECT_EQ(message.ProcId(), "8710");
    EXPECT_EQ(message.MsgId(), "");
    EXPECT_FALSE(message.Bom());
    EXPECT_EQ(message.Msg(), "%% It's time to make the do-nuts.");
    // The text is already canonical, so encoding gives it back byte for byte, all six fraction
    // digits included.
    EXPECT_EQ(message.EncodeText(), text);
}

TEST_F(Rfc5424Decoding, RfcExamplesWithStructuredData)
{
    const std::string sd = "[exampleSDID@32473 iut=\"3\" eventSource=\"Application\" eventID=\"1011\"]";
    const std::string head = "<165>1 2003-10-11T22:14:15.003Z mymachine.example.com evntslog - ID47 ";

    const Rfc5424Message withMsg = Rfc5424Message::Decode(head + sd + " " + kBom + "An application event log entry...");
    ASSERT_EQ(withMsg.Sd().Elements().size(), 1u);
    const SdElement &element = withMsg.Sd().Elements()[0];
    EXPECT_EQ(element.id, "exampleSDID@32473");
    // Parameters keep the order in which they were written.
    EXPECT_EQ(element.params, (std::vector<SdParam>{{"iut", "3"}, {"eventSource", "Application"}, {"eventID", "1011"}}));
    EXPECT_TRUE(withMsg.Bom());
    EXPECT_EQ(withMsg.Msg(), "An application event log entry...");

    const std::string twoElements = head + sd + "[examplePriority@32473 class=\"high\"]";
    // Nothing follows the second element, so there is neither MSG nor BOM.
    const Rfc5424Message withoutMsg = Rfc5424Message::Decode(twoElements);
    ASSERT_EQ(withoutMsg.Sd().Elements().size(), 2u);
    EXPECT_EQ(withoutMsg.Sd().Elements()[1], (SdElement{"examplePriority@32473", {{"class", "high"}}}));
    EXPECT_FALSE(withoutMsg.Bom());
    EXPECT_EQ(withoutMsg.Msg(), "");
    // Two elements with no space between them encode back unchanged.
    EXPECT_EQ(withoutMsg.EncodeText(), twoElements);

    // A space between elements ends STRUCTURED-DATA: the rest is MSG.
    const Rfc5424Message spaced = Rfc5424Message::Decode(head + sd + " [examplePriority@32473 class=\"high\"]");
    EXPECT_EQ(spaced.Sd().Elements().size(), 1u);
    EXPECT_EQ(spaced.Msg(), "[examplePriority@32473 class=\"high\"]");
}

TEST_F(Rfc5424Decoding, AllNilAndEdgeValues)
{
    // With every field nil, PRI 0 (the lowest) still decodes and encodes back to the same text.
    const Rfc5424Message nil = Rfc5424Message::Decode("<0>1 - - - - - -");
    EXPECT_EQ(nil.Pri(), 0);
    EXPECT_FALSE(nil.Timestamp());
    EXPECT_EQ(nil.Hostname(), "");
    EXPECT_EQ(nil.EncodeText(), "<0>1 - - - - - -");

    // An empty MSG after its space, a BOM with nothing after it, leading zeros in PRI.
    EXPECT_EQ(Rfc5424Message::Decode("<13>1 - - - - - - ").Msg(), "");
    const Rfc5424Message bomOnly = Rfc5424Message::Decode("<13>1 - - - - - - " + kBom);
    EXPECT_TRUE(bomOnly.Bom());
    EXPECT_EQ(bomOnly.Msg(), "");
    // Leading zeros are read as decimal: <007> is 7, and 191 is the highest PRI.
    EXPECT_EQ(Rfc5424Message::Decode("<007>1 - - - - - -").Pri(), 7);
    EXPECT_EQ(Rfc5424Message::Decode("<191>1 - - - - - -").Pri(), 191);

    // MSG keeps every byte, spaces and line breaks included; without a BOM
    // it need not be UTF-8.
    const std::string bytes("  a\r\n\0\xFF ", 8);
    EXPECT_EQ(Rfc5424Message::Decode("<13>1 - - - - - - " + bytes).Msg(), bytes);

    // The longest fields pass.
    const std::string longest = "<13>1 - " + std::string(255, 'h') + " " + std::string(48, 'a') + " " +
                                std::string(128, 'p') + " " + std::string(32, 'm') + " -";
    const Rfc5424Message full = Rfc5424Message::Decode(longest);
    EXPECT_EQ(full.Hostname().size(), 255u);
    EXPECT_EQ(full.AppName().size(), 48u);
    EXPECT_EQ(full.ProcId().size(), 128u);
    EXPECT_EQ(full.MsgId().size(), 32u);
}

TEST_F(Rfc5424Decoding, TimestampsOfEveryShape)
{
    struct Case {
        std::string text;
        Rfc5424Timestamp expected;
    };
    // ".52" is 520000 microseconds written with 2 digits, so the encoder can write ".52" back.
    // "+01:00" is 60, "+23:59" is 23*60+59 = 1439, and "-00:00" is 0 like "+00:00". 2028-02-29 is
    // a leap day, and year 0000 is accepted.
    const Case cases[] = {
        {"1985-04-12T23:20:50.52Z", {1985, 4, 12, 23, 20, 50, 520000, 2, 0}},
        {"1985-04-12T19:20:50.52-04:00", {1985, 4, 12, 19, 20, 50, 520000, 2, -240}},
        {"2003-10-11T22:14:15.003Z", {2003, 10, 11, 22, 14, 15, 3000, 3, 0}},
        {"2003-08-24T05:14:15.000003-07:00", {2003, 8, 24, 5, 14, 15, 3, 6, -420}},
        {"2026-12-13T10:58:48+01:00", {2026, 12, 13, 10, 58, 48, 0, 0, 60}},
        {"2026-12-13T10:58:48+00:00", {2026, 12, 13, 10, 58, 48, 0, 0, 0}},
        {"2026-12-13T10:58:48-00:00", {2026, 12, 13, 10, 58, 48, 0, 0, 0}},
        {"2028-02-29T00:00:00.1+23:59", {2028, 2, 29, 0, 0, 0, 100000, 1, 1439}},
        {"0000-01-01T00:00:00Z", {0, 1, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Rfc5424Message message = Rfc5424Message::Decode("<13>1 " + c.text + " - - - - -");
        ASSERT_TRUE(message.Timestamp());
        EXPECT_EQ(*message.Timestamp(), c.expected);
    }
}

// Offsets count bytes from the start of the whole text. A length fault points at the field's first
// byte, a character fault at the bad byte, and a missing part at the end of the text. For example,
// in "<13>1 2026-13-01..." the month starts at 6 + 5 = 11.
TEST_F(Rfc5424Decoding, MalformedInputIsRefusedWithWhatAndWhere)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // A valid text with every header field filled in, checked first so that each refusal below
    // comes from its own fault.
    const std::string ok = "<13>1 2026-12-13T10:58:48Z h a p m - msg";
    // "<13>11" fails at 5, the second digit where a space must follow VERSION. "[x][x]" fails at
    // 19, the second element's '['. In the BOM case "- " takes 16 and 17, the BOM 18 to 20 and
    // "ok" 21 and 22, so the bad byte is at 23. Seven fraction digits fail at 32, the seventh
    // digit.
    const Case cases[] = {
        {"", "RFC 5424 message: expected '<' to start PRI at offset 0"},
        {"13>1 - - - - - -", "RFC 5424 message: expected '<' to start PRI at offset 0"},
        {"<>1 - - - - - -", "RFC 5424 message: PRI needs 1 to 3 digits at offset 1"},
        {"<1234>1 - - - - - -", "RFC 5424 message: PRI has more than 3 digits at offset 1"},
        {"<192>1 - - - - - -", "RFC 5424 message: PRI 192 is above 191 at offset 1"},
        {"<13", "RFC 5424 message: expected '>' to end PRI at offset 3"},
        {"<13>2 - - - - - -", "RFC 5424 message: expected VERSION 1 at offset 4"},
        {"<13>11 - - - - - -", "RFC 5424 message: expected ' ' after VERSION at offset 5"},
        {"<13>1 ", "RFC 5424 message: TIMESTAMP is missing at offset 6"},
        {"<13>1  - - - - -", "RFC 5424 message: TIMESTAMP is empty (a second space; \"-\" stands for none) at offset 6"},
        {"<13>1 -", "RFC 5424 message: expected ' ' after TIMESTAMP at offset 7"},
        {"<13>1 - ", "RFC 5424 message: HOSTNAME is missing at offset 8"},
        {"<13>1 -  - - - -", "RFC 5424 message: HOSTNAME is empty (a second space; \"-\" stands for none) at offset 8"},
        {"<13>1 - h", "RFC 5424 message: expected ' ' after HOSTNAME at offset 9"},
        {"<13>1 - h\xC3\xA9 - - - -", "RFC 5424 message: HOSTNAME has a character outside printable US-ASCII (33 to 126) at offset 9"},
        {"<13>1 - h a\x7F - - -", "RFC 5424 message: APP-NAME has a character outside printable US-ASCII (33 to 126) at offset 11"},
        {"<13>1 - h " + std::string(49, 'a') + " - - -", "RFC 5424 message: APP-NAME is longer than 48 characters at offset 10"},
        {"<13>1 - " + std::string(256, 'h') + " - - - -", "RFC 5424 message: HOSTNAME is longer than 255 characters at offset 8"},
        {"<13>1 - h a " + std::string(129, 'p') + " - -", "RFC 5424 message: PROCID is longer than 128 characters at offset 12"},
        {"<13>1 - h a p " + std::string(33, 'm') + " -", "RFC 5424 message: MSGID is longer than 32 characters at offset 14"},
        {"<13>1 - h a p m", "RFC 5424 message: expected ' ' after MSGID at offset 15"},
        {"<13>1 - h a p m ", "RFC 5424 message: structured data: missing; expected '[' or '-' for none at offset 16"},
        {"<13>1 - h a p m -x", "RFC 5424 message: expected ' ' before MSG after STRUCTURED-DATA at offset 17"},
        {"<13>1 - h a p m [x", "RFC 5424 message: structured data: missing ']' at offset 18"},
        {"<13>1 - h a p m [x]y", "RFC 5424 message: expected ' ' before MSG after STRUCTURED-DATA at offset 19"},
        {"<13>1 - h a p m [x][x]", "RFC 5424 message: structured data: SD-ID \"x\" appears more than once at offset 19"},
        {"<13>1 - h a p m [x@y]", "RFC 5424 message: structured data: SD-ID \"x@y\" must be name@digits (a private enterprise number after '@') at offset 17"},
        {"<13>1 - h a p m [x k=\"\xC3\"]", "RFC 5424 message: structured data: PARAM-VALUE is not valid UTF-8 at offset 22"},
        {"<13>1 - h a p m - " + kBom + "ok\xFF", "RFC 5424 message: MSG after the BOM is not valid UTF-8 at offset 23"},
        {"<13>1 2026-13-01T00:00:00Z - - - - -", "RFC 5424 message: TIMESTAMP: month 13 is outside 1 to 12 at offset 11"},
        {"<13>1 2026-02-29T00:00:00Z - - - - -", "RFC 5424 message: TIMESTAMP: day 29 does not exist in that month at offset 14"},
        {"<13>1 2026-12-13t10:58:48Z - - - - -", "RFC 5424 message: TIMESTAMP: expected 'T' between date and time at offset 16"},
        {"<13>1 2026-12-13T10:58:48z - - - - -", "RFC 5424 message: TIMESTAMP: expected 'Z' or a UTC offset (+hh:mm) at offset 25"},
        {"<13>1 2026-12-13T10:58:48 - - - - -", "RFC 5424 message: TIMESTAMP: missing UTC offset ('Z' or +hh:mm) at offset 25"},
        {"<13>1 2026-12-13T10:58:60Z - - - - -", "RFC 5424 message: TIMESTAMP: second 60 is outside 0 to 59 at offset 23"},
        {"<13>1 2026-12-13T24:00:00Z - - - - -", "RFC 5424 message: TIMESTAMP: hour 24 is outside 0 to 23 at offset 17"},
        {"<13>1 2026-12-13T10:58:48.Z - - - - -", "RFC 5424 message: TIMESTAMP: second fraction needs a digit after '.' at offset 26"},
        {"<13>1 2026-12-13T10:58:48.1234567Z - - - - -", "RFC 5424 message: TIMESTAMP: second fraction has more than 6 digits at offset 32"},
        {"<13>1 2026-12-13T10:58:48+1:00 - - - - -", "RFC 5424 message: TIMESTAMP: offset hour needs 2 digits at offset 26"},
        {"<13>1 2026-12-13T10:58:48+24:00 - - - - -", "RFC 5424 message: TIMESTAMP: offset hour 24 is outside 0 to 23 at offset 26"},
        {"<13>1 2026-12-13T10:58:48+01:60 - - - - -", "RFC 5424 message: TIMESTAMP: offset minute 60 is outside 0 to 59 at offset 29"},
        {"<13>1 2026-12-13T10:58:48+0100 - - - - -", "RFC 5424 message: TIMESTAMP: expected ':' in the UTC offset at offset 28"},
        {"<13>1 2026-12-13T10:58:48Zx - - - - -", "RFC 5424 message: TIMESTAMP: unexpected character after the UTC offset at offset 26"},
        {"<13>1 26-12-13T10:58:48Z - - - - -", "RFC 5424 message: TIMESTAMP: year needs 4 digits at offset 6"},
    };
    ASSERT_NO_THROW((void)Rfc5424Message::Decode(ok));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The whole refusal text is compared here, prefix and offset included.
        EXPECT_EQ(RefusalOf([&] { (void)Rfc5424Message::Decode(c.text); }), c.expected);
    }
}

TEST_F(Rfc5424Decoding, MessagesOver64KiBAreRefused)
{
    // The 18-byte head of nil fields leaves 65536 - 18 = 65518 bytes for MSG.
    const std::string head = "<13>1 - - - - - - ";
    EXPECT_EQ(Rfc5424Message::Decode(head + std::string(65536 - head.size(), 'x')).Msg().size(), 65536 - head.size());
    // One byte over 65536 is refused, and the text gives the size.
    EXPECT_EQ(RefusalOf([&] { (void)Rfc5424Message::Decode(head + std::string(65537 - head.size(), 'x')); }),
              "RFC 5424 message: 65537 bytes is longer than the 65536 allowed");
}

TEST_F(Rfc5424Decoding, DecodingThenEncodingGivesTheCanonicalText)
{
    struct Case {
        std::string received;
        std::string encoded;
    };
    // The canonical form writes PRI without leading zeros, no trailing space when MSG is empty,
    // and Z for a zero offset. It also escapes backslash and ']' in PARAM-VALUE: the value written
    // as c\d]e decodes unchanged and is encoded as c\\d\]e. Fraction digits such as ".10" and
    // offsets such as -03:30 are kept as received.
    const Case cases[] = {
        {"<013>1 - - - - - - ", "<13>1 - - - - - -"},
        {"<13>1 2026-12-13T10:58:48+00:00 - - - - -", "<13>1 2026-12-13T10:58:48Z - - - - -"},
        {"<13>1 - - - - - [a b=\"c\\d]e\"] m", "<13>1 - - - - - [a b=\"c\\\\d\\]e\"] m"},
        {"<13>1 2026-12-13T10:58:48.10-03:30 h a p m [a][b c=\"\"] " + kBom + "\xC3\xA9",
         "<13>1 2026-12-13T10:58:48.10-03:30 h a p m [a][b c=\"\"] " + kBom + "\xC3\xA9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.received);
        const Rfc5424Message message = Rfc5424Message::Decode(c.received);
        EXPECT_EQ(message.EncodeText(), c.encoded);
        // Decoding the encoded text gives an equal message, so the canonical text is stable.
        EXPECT_EQ(Rfc5424Message::Decode(message.EncodeText()), message);
    }
}

TEST_F(Rfc5424Decoding, BuiltMessagesComeBackEqual)
{
    // No time stamp is set. As the last check shows, the message takes the fixed clock's time,
    // shown in the -03:30 zone.
    ScopedTimeZone zone(kZoneMinusThreeThirty);
    Clock::ScopedFixedNow now(kDecemberInstant);
    Rfc5424Message message;
    message.SetPri(191);
    // 48 '~' characters (126, the top of printable US-ASCII) make the longest APP-NAME, and 191 is
    // the highest PRI.
    message.SetAppName(std::string(48, '~'));
    message.SetProcId("!");
    // MSGID takes a quote and ']' as they are; only PARAM-VALUE is escaped.
    message.SetMsgId("ID-\"]");
    StructuredData sd;
    // "timeQuality" has no '@' and passes, while "x@y" is refused above because an '@' must be
    // followed by digits.
    sd.Add({"timeQuality", {{"tzKnown", "1"}, {"isSynced", "0"}}});
    // A value of quote, backslash and ']' has to be escaped on encode and restored on decode for
    // the equality to hold.
    sd.Add({"e@1", {{"v", "\"\\]"}}});
    message.SetSd(sd);
    message.SetBom(true);
    // With the BOM set, MSG must be valid UTF-8 for the decode to succeed.
    message.SetMsg("\xE2\x82\xAC 5");
    const Rfc5424Message decoded = Rfc5424Message::Decode(message.EncodeText());
    EXPECT_EQ(decoded, message);
    EXPECT_EQ(decoded.Timestamp()->Text(), "2026-12-13T06:28:48.123456-03:30");
}

} // namespace
