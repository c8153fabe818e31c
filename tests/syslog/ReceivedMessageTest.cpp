// Received texts: the choice of format per message, and the values the
// listener and the window show for each format.

#include "syslog/ReceivedMessage.h"

#include "Rfc5424TestSupport.h"

#include <string>

namespace {

using ReceivedMessages = SyslogTest;

TEST(ReceivedMessageFormat, StartingWithPriAndVersionOneIsRfc5424)
{
    struct Case {
        std::string text;
        bool rfc5424;
    };
    // Only the head decides the format: a PRI of 1 to 3 digits up to 191 (leading zeros allowed),
    // then VERSION 1 and a space. What follows is not checked here, so "<0>1 " and "<191>1 x"
    // count as RFC 5424 and any fault is left to the decoder. "<13>1" lacks the space, "<13>10"
    // has a second digit, and a leading space moves the head off the start.
    const Case cases[] = {
        {"<13>1 - - - - - -", true},
        {"<0>1 ", true},
        {"<191>1 x", true},
        {"<007>1 ", true},
        {"<192>1 - - - - - -", false},
        {"<1000>1 - - - - - -", false},
        {"<>1 - - - - - -", false},
        {"<13>1", false},
        {"<13>1-", false},
        {"<13>10 - - - - - -", false},
        {"<13>2 - - - - - -", false},
        {"<13> 1 - - - - - -", false},
        {" <13>1 - - - - - -", false},
        {"<13>Dec  6 10:58:48 H abc", false},
        {"<1a>1 ", false},
        {"", false},
        {"<", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LooksLikeRfc5424(c.text), c.rfc5424);
    }
    EXPECT_STREQ(SyslogFormatName(SyslogFormat::kRfc3164), "rfc3164");
    EXPECT_STREQ(SyslogFormatName(SyslogFormat::kRfc5424), "rfc5424");
}

TEST_F(ReceivedMessages, Rfc5424FieldsAreFilledIn)
{
    // A zone of UTC+1 turns 09:58:48Z into 10:58:48 local time; the .123456 seconds end up as 123
    // ms in the TDateTime.
    ScopedTimeZone zone(kZonePlusOne);
    ReceivedMessageDecoder decoder;
    // PRI 165 is local4 (20) times 8 plus notice (5). The BOM before hello sets bom and is left
    // out of msg.
    const std::string text = "<165>1 2026-12-13T09:58:48.123456Z host app 42 ID47 [a@1 k=\"v\"] \xEF\xBB\xBFhello";
    const ReceivedMessage message = decoder.Decode(text, "192.0.2.7");
    EXPECT_EQ(message.format, SyslogFormat::kRfc5424);
    EXPECT_EQ(message.sender, "192.0.2.7");
    EXPECT_EQ(message.raw, text);
    EXPECT_EQ(message.pri, 165);
    EXPECT_EQ(message.facility, sfLocalUseFour);
    EXPECT_EQ(message.severity, slNotice);
    ASSERT_TRUE(message.rfc5424Timestamp);
    EXPECT_EQ(message.rfc5424Timestamp->Text(), "2026-12-13T09:58:48.123456Z");
    EXPECT_EQ(message.timestamp, At(2026, 12, 13, 10, 58, 48, 123)) << "the receiver's local time";
    EXPECT_EQ(message.hostname, "host");
    EXPECT_EQ(message.appName, "app");
    EXPECT_EQ(message.procId, "42");
    EXPECT_EQ(message.msgId, "ID47");
    EXPECT_EQ(message.structuredData.Text(), "[a@1 k=\"v\"]");
    EXPECT_TRUE(message.bom);
    EXPECT_EQ(message.msg, "hello");
    // process and pid belong to the RFC 3164 TAG, so they stay empty for RFC 5424.
    EXPECT_EQ(message.process, "");
    EXPECT_FALSE(message.pid);
    EXPECT_EQ(message.rfc5424Error, "");
}

TEST_F(ReceivedMessages, Rfc5424StampsBeforeNineteenHundredKeepTheirTimeOfDay)
{
    // Before 1899-12-30 the date-time count is negative and the time of day is
    // taken off the day rather than added to it.
    ScopedTimeZone zone(kZoneUtc);
    ReceivedMessageDecoder decoder;
    struct Case {
        std::string stamp;
        TDateTime expected;
    };
    // The three stamps fall well before the boundary, on the day just before it, and on 1899-12-30
    // itself, so both sides of the sign change are covered.
    const Case cases[] = {
        {"1800-01-01T06:00:00Z", At(1800, 1, 1, 6)},
        {"1899-12-29T18:30:00.250Z", At(1899, 12, 29, 18, 30, 0, 250)},
        {"1899-12-30T06:00:00Z", At(1899, 12, 30, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stamp);
        const ReceivedMessage message = decoder.Decode("<13>1 " + c.stamp + " - - - - -", "");
        ASSERT_EQ(message.format, SyslogFormat::kRfc5424);
        EXPECT_EQ(message.timestamp, c.expected);
    }
}

TEST_F(ReceivedMessages, NilRfc5424FieldsStayEmpty)
{
    ReceivedMessageDecoder decoder;
    // All six header fields are nil and there is no MSG.
    const ReceivedMessage message = decoder.Decode("<13>1 - - - - - -", "");
    EXPECT_EQ(message.format, SyslogFormat::kRfc5424);
    EXPECT_FALSE(message.rfc5424Timestamp);
    // A nil time stamp leaves timestamp at 0 rather than filling in the arrival time.
    EXPECT_EQ(message.timestamp, 0);
    EXPECT_EQ(message.hostname, "") << "nil is not replaced by the sender";
    EXPECT_TRUE(message.structuredData.IsNil());
    EXPECT_EQ(message.msg, "");
}

TEST_F(ReceivedMessages, Rfc3164TextIsDecodedAsBefore)
{
    // An RFC 3164 date has no year; a fixed "now" in December 2026 lets the test check the year
    // given to Dec 6.
    Clock::ScopedFixedNow now(At(2026, 12, 13, 12, 0, 0));
    ReceivedMessageDecoder decoder;
    const std::string text = "<47>Dec  6 10:58:48 H app[42]: hello";
    const ReceivedMessage message = decoder.Decode(text, "192.0.2.7");

    TIdSysLogMessage reference;
    // The reference decodes the same bytes, so the raw text can be compared.
    reference.LoadFromDatagram(BytesOf(text), "192.0.2.7");
    EXPECT_EQ(message.format, SyslogFormat::kRfc3164);
    EXPECT_EQ(message.raw, reference.RawText());
    // 47 is syslog (5) times 8 plus debug (7).
    EXPECT_EQ(message.pri, 47);
    EXPECT_EQ(message.facility, sfSysLogInternal);
    EXPECT_EQ(message.severity, slDebug);
    EXPECT_EQ(message.timestamp, At(2026, 12, 6, 10, 58, 48));
    EXPECT_EQ(message.hostname, "H");
    // msg keeps the TAG, and content is what follows it, leading space included.
    EXPECT_EQ(message.msg, "app[42]: hello");
    EXPECT_EQ(message.process, "app");
    EXPECT_EQ(message.pid, 42);
    EXPECT_EQ(message.content, " hello");
    EXPECT_EQ(message.appName, "");
    EXPECT_FALSE(message.rfc5424Timestamp);
    EXPECT_EQ(message.rfc5424Error, "");
}

TEST_F(ReceivedMessages, Rfc3164FallbacksAndTheTagStayAsTheyWere)
{
    Clock::ScopedFixedNow now(At(2026, 12, 13, 12, 0, 0));
    ReceivedMessageDecoder decoder;
    const ReceivedMessage noHeader = decoder.Decode("no header at all", "192.0.2.9");
    // Without a PRI, 13 is used: user (1) times 8 plus notice (5). The host falls back to the
    // sender and the time to the fixed now.
    EXPECT_EQ(noHeader.pri, 13);
    EXPECT_EQ(noHeader.hostname, "192.0.2.9");
    EXPECT_EQ(noHeader.timestamp, At(2026, 12, 13, 12, 0, 0));
    EXPECT_EQ(noHeader.msg, "no header at all");
    EXPECT_FALSE(noHeader.pid);

    const ReceivedMessage badPid = decoder.Decode("<13>Dec  6 10:58:48 H app[x]: y", "");
    EXPECT_EQ(badPid.process, "app");
    EXPECT_FALSE(badPid.pid) << "brackets without a number give no process id";

    // Only the first 1024 bytes are decoded, as before.
    const ReceivedMessage longOne = decoder.Decode("<13>Dec  6 10:58:48 H " + std::string(2000, 'x'), "");
    // The 22-byte head plus 2000 x's is cut to 1024 bytes.
    EXPECT_EQ(longOne.raw.size(), 1024u);
}

TEST_F(ReceivedMessages, MalformedRfc5424IsShownAsRfc3164WithTheReason)
{
    Clock::ScopedFixedNow now(At(2026, 12, 13, 12, 0, 0));
    ReceivedMessageDecoder decoder;
    // The head passes LooksLikeRfc5424, but the unclosed SD element fails at offset 18, the end of
    // the text. The message is then shown as RFC 3164, and the decoder's reason is kept.
    const ReceivedMessage message = decoder.Decode("<13>1 - h a p m [x", "192.0.2.7");
    EXPECT_EQ(message.format, SyslogFormat::kRfc3164);
    EXPECT_EQ(message.rfc5424Error, "RFC 5424 message: structured data: missing ']' at offset 18");
    EXPECT_EQ(message.pri, 13);
    // After "<13>" there is no RFC 3164 date or host, so the sender stands in as host and the rest
    // becomes msg.
    EXPECT_EQ(message.hostname, "192.0.2.7");
    EXPECT_EQ(message.msg, "1 - h a p m [x");
}

TEST_F(ReceivedMessages, FormatIsChosenForEachMessage)
{
    Clock::ScopedFixedNow now(At(2026, 12, 13, 12, 0, 0));
    // One decoder serves every message, so each Decode has to start from nothing.
    ReceivedMessageDecoder decoder;
    const std::string texts[] = {"<13>1 - - app - - - a", "<14>Dec  6 10:58:48 H b", "<15>1 - - - - - - c",
                                 "<16>Dec  6 10:58:48 H d"};
    const SyslogFormat expected[] = {SyslogFormat::kRfc5424, SyslogFormat::kRfc3164, SyslogFormat::kRfc5424,
                                     SyslogFormat::kRfc3164};
    for (size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        const ReceivedMessage message = decoder.Decode(texts[i], "");
        EXPECT_EQ(message.format, expected[i]);
        // PRI 13 to 16 and MSG a to d tell the four results apart.
        EXPECT_EQ(message.pri, 13 + i);
        EXPECT_EQ(message.msg, std::string(1, static_cast<char>('a' + i)));
        // Nothing of the message before leaks into this one.
        EXPECT_EQ(message.appName, i == 0 ? "app" : "");
        EXPECT_EQ(message.process, "");
    }
}

} // namespace
