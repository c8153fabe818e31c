// Decoding a received datagram, with the fallbacks for malformed parts.

#include "syslog/IdSysLogMessage.h"

#include "base/Exceptions.h"

#include "SyslogTestSupport.h"

#include <optional>
#include <tuple>
#include <string>

namespace {

// The receiver's clock in all table cases: the worked example's day, later.
// (A function, not a global: the date arithmetic it uses has globals of its own.)
TDateTime ReceiverNow()
{
    // A fixed receiver time: every fallback stamp in the table equals it, and its year 2026 is the
    // one given to decoded timestamps.
    return At(2026, 12, 10, 12, 0, 0);
}
// Passed as the sender of each datagram; where no header is read, the decoded host name becomes
// this address.
const char *const kSender = "192.0.2.7";

// One row of the decoding table: the raw datagram text and the PRI, timestamp, host name and MSG
// expected after decoding.
struct DecodeCase {
    const char *name;
    std::string raw;
    TIdSyslogPRI pri;
    std::optional<TDateTime> stamp; // nothing: the header fell back to the time of receipt
    std::string host;
    std::string msg;
};

using SysLogDecoding = SyslogTest;

// Facility and severity are checked as parts of the PRI: 47 gives 47 >> 3 = 5 and 47 & 7 = 7. A
// row without a stamp expects the receiver's time.
void ExpectDecoded(TIdSysLogMessage &message, const DecodeCase &c)
{
    EXPECT_EQ(message.RawText(), c.raw);
    EXPECT_EQ(message.Pri(), c.pri);
    EXPECT_EQ(message.Facility(), FacilityFromNumber(c.pri >> 3));
    EXPECT_EQ(message.Severity(), SeverityFromNumber(c.pri & 7));
    EXPECT_EQ(message.Timestamp(), c.stamp.value_or(ReceiverNow()));
    EXPECT_EQ(message.Hostname(), c.host);
    EXPECT_EQ(message.Msg()->Text(), c.msg);
}

TEST_F(SysLogDecoding, ReadsEachPartOrFallsBack)
{
    const TDateTime example = At(2026, 12, 6, 10, 58, 48);
    // Without '<' the PRI falls back to 13 but the header is still read. A '<' with an empty or
    // signed PRI, more than four digits, no closing '>' or a value over 191 also gives 13, and
    // then the whole text becomes MSG with host and time falling back. With a good PRI and a bad
    // timestamp, MSG is the text after the PRI. Non-ASCII host bytes become '?' while MSG bytes
    // are kept.
    const DecodeCase cases[] = {
        {"worked example", "<47>Dec  6 10:58:48 H abc", 47, example, "H", "abc"},
        {"no PRI", "Dec  6 10:58:48 H abc", 13, example, "H", "abc"},
        {"PRI zero", "<0>Dec  6 10:58:48 H abc", 0, example, "H", "abc"},
        {"highest PRI", "<191>Dec  6 10:58:48 H abc", 191, example, "H", "abc"},
        {"leading zeros", "<0047>Dec  6 10:58:48 H abc", 47, example, "H", "abc"},
        {"five digits", "<00047>Dec  6 10:58:48 H abc", 13, std::nullopt, kSender, "<00047>Dec  6 10:58:48 H abc"},
        {"PRI 192", "<192>Dec  6 10:58:48 H abc", 13, std::nullopt, kSender, "<192>Dec  6 10:58:48 H abc"},
        {"empty PRI", "<>Dec  6 10:58:48 H abc", 13, std::nullopt, kSender, "<>Dec  6 10:58:48 H abc"},
        {"sign in PRI", "<+7>x", 13, std::nullopt, kSender, "<+7>x"},
        {"no timestamp", "<47>garbage here", 47, std::nullopt, kSender, "garbage here"},
        {"no space after host", "<47>Dec  6 10:58:48 H", 47, example, "H", ""},
        {"nothing after timestamp", "<47>Dec  6 10:58:48 ", 47, example, "", ""},
        {"empty MSG", "<47>Dec  6 10:58:48 H ", 47, example, "H", ""},
        {"MSG kept whole", "<47>Dec  6 10:58:48 H  a:b \r\n", 47, example, "H", " a:b \r\n"},
        {"lower-case month", "<47>dec  6 10:58:48 H abc", 47, example, "H", "abc"},
        {"upper-case month", "<47>DEC  6 10:58:48 H abc", 47, example, "H", "abc"},
        {"zero-padded day", "<47>Dec 06 10:58:48 H abc", 47, example, "H", "abc"},
        {"dots for colons", "<47>Dec  6 10.58.48 H abc", 47, example, "H", "abc"},
        {"hour 24", "<47>Dec  6 24:58:48 H abc", 47, std::nullopt, kSender, "Dec  6 24:58:48 H abc"},
        {"minute 60", "<47>Dec  6 10:60:48 H abc", 47, std::nullopt, kSender, "Dec  6 10:60:48 H abc"},
        {"second 60", "<47>Dec  6 10:58:60 H abc", 47, std::nullopt, kSender, "Dec  6 10:58:60 H abc"},
        {"day 0", "<47>Dec  0 10:58:48 H abc", 47, std::nullopt, kSender, "Dec  0 10:58:48 H abc"},
        {"31 April", "<47>Apr 31 10:58:48 H abc", 47, std::nullopt, kSender, "Apr 31 10:58:48 H abc"},
        {"unknown month", "<47>Dez  6 10:58:48 H abc", 47, std::nullopt, kSender, "Dez  6 10:58:48 H abc"},
        {"letters for the hour", "<47>Dec  6 ab:58:48 H abc", 47, std::nullopt, kSender, "Dec  6 ab:58:48 H abc"},
        {"hexadecimal minute", "<47>Dec  6 10:x9:48 H abc", 47, std::nullopt, kSender, "Dec  6 10:x9:48 H abc"},
        {"no space after time", "<47>Dec  6 10:58:48H abc", 47, std::nullopt, kSender, "Dec  6 10:58:48H abc"},
        {"timestamp cut short", "<47>Dec  6 10:5", 47, std::nullopt, kSender, "Dec  6 10:5"},
        {"host beyond ASCII", "<47>Dec  6 10:58:48 h\xe9\xff abc\xe9", 47, example, "h??", "abc\xe9"},
        {"empty text", "", 13, std::nullopt, kSender, ""},
        {"lone less-than", "<", 13, std::nullopt, kSender, "<"},
        {"four digits, no end", "<1234", 13, std::nullopt, kSender, "<1234"},
        {"PRI only", "<47>", 47, std::nullopt, kSender, ""},
    };
    // The clock must be fixed before decoding: fallback stamps are the time of receipt, and
    // decoded stamps take its year.
    Clock::ScopedFixedNow now(ReceiverNow());
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        TIdSysLogMessage message;
        // Per the rows, month names in any case, a day padded with a space or a zero, and dots for
        // colons are accepted. Hour 24, minute or second 60, day 0, 31 April, an unknown month,
        // non-digits, a missing space after the time and a cut-short stamp are refused.
        message.LoadFromDatagram(BytesOf(c.raw), kSender);
        // The sender address is kept whatever the text holds.
        EXPECT_EQ(message.SenderAddress(), kSender);
        ExpectDecoded(message, c);
    }
}

TEST_F(SysLogDecoding, ADecodedMessageEncodesNormalised)
{
    Clock::ScopedFixedNow now(ReceiverNow());
    TIdSysLogMessage message;
    message.SetRawText("<0047>dec 06 10.58.48 H abc");
    // Decoding takes loose forms, but EncodeText writes the canonical one: no leading zeros in the
    // PRI, a capitalised month, a space-padded day and colons. The stamp is in the clock's year,
    // so encoding does not replace it.
    EXPECT_EQ(message.EncodeText(), "<47>Dec  6 10:58:48 H abc");
}

TEST_F(SysLogDecoding, OnlyTheFirst1024BytesOfADatagramAreRead)
{
    Clock::ScopedFixedNow now(ReceiverNow());
    const std::string head = "<47>Dec  6 10:58:48 H ";
    std::string datagram = head + std::string(1500 - head.size(), 'm');
    // Index 1024 is the first byte past the cut, so the X must not appear.
    datagram[1024] = 'X';
    TIdSysLogMessage message;
    message.LoadFromDatagram(BytesOf(datagram), kSender);
    EXPECT_EQ(message.RawText(), datagram.substr(0, 1024));
    // 22 header bytes leave 1002 bytes of MSG.
    EXPECT_EQ(message.Msg()->Text(), std::string(1024 - head.size(), 'm'));
}

TEST_F(SysLogDecoding, RawTextWrittenDirectlyKeepsTheSenderAddress)
{
    Clock::ScopedFixedNow now(ReceiverNow());
    TIdSysLogMessage message;
    message.SetRawText("<47>no header");
    // Before any datagram the sender address is empty, so the host-name fallback is empty too.
    EXPECT_EQ(message.SenderAddress(), "");
    EXPECT_EQ(message.Hostname(), "");

    message.LoadFromDatagram(BytesOf("<1>x"), "::1");
    message.SetRawText("<47>still no header");
    // SetRawText decodes anew but keeps the address from the last LoadFromDatagram, and the
    // unreadable header falls back to it.
    EXPECT_EQ(message.SenderAddress(), "::1");
    EXPECT_EQ(message.Hostname(), "::1");
    EXPECT_EQ(message.Msg()->Text(), "still no header");
}

TEST_F(SysLogDecoding, TheTimestampTakesTheReceiversYear)
{
    struct Case {
        const char *name;
        TDateTime now;
        std::string stamp;
        std::optional<TDateTime> expected;
    };
    // In these rows the stamp takes the receiver's year, except that December read in January goes
    // back a year and January read in December goes forward. November read on 10 January stays in
    // 2027. A date impossible in the chosen year, 29 February 2026, fails the whole header.
    const Case cases[] = {
        {"29 February, leap year", At(2028, 7, 1), "Feb 29 01:02:03 ", At(2028, 2, 29, 1, 2, 3)},
        {"29 February, common year", At(2026, 7, 1), "Feb 29 01:02:03 ", std::nullopt},
        {"28 February, common year", At(2026, 7, 1), "Feb 28 01:02:03 ", At(2026, 2, 28, 1, 2, 3)},
        // Across the turn of the year the timestamp belongs to the nearer year.
        {"December read in January", At(2027, 1, 1, 0, 0, 5), "Dec 31 23:59:59 ", At(2026, 12, 31, 23, 59, 59)},
        {"January read in December", At(2026, 12, 31, 23, 59, 59), "Jan  1 00:00:01 ", At(2027, 1, 1, 0, 0, 1)},
        {"November read in January", At(2027, 1, 10), "Nov 30 10:00:00 ", At(2027, 11, 30, 10, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::ScopedFixedNow now(c.now);
        TIdSysLogMessage message;
        message.SetRawText("<14>" + c.stamp + "H x");
        EXPECT_EQ(message.Timestamp(), c.expected.value_or(c.now));
        // On failure the timestamp text stays at the front of the MSG.
        EXPECT_EQ(message.Msg()->Text(), c.expected ? "x" : c.stamp + "H x");
    }
}

TEST_F(SysLogDecoding, ATimestampBeforeTheEpochDayKeepsItsDayAndTime)
{
    // Before 30 December 1899 the day count is negative and the time of day
    // counts away from zero: 25 December 1899 10:30 is -5.4375, not -4.5625
    // (which would read 26 December 13:30).
    Clock::ScopedFixedNow now(At(1900, 1, 2, 8));
    TIdSysLogMessage message;
    message.SetRawText("<14>Dec 25 10:30:00 H x");
    // 25 December 1899 is day -5, and 10:30 is 10.5 / 24 = 0.4375 of a day, subtracted to give
    // -5.4375.
    EXPECT_EQ(message.Timestamp(), -5.4375);
    const DateTimeParts parts = DecodeDateTime(message.Timestamp());
    EXPECT_EQ(std::tie(parts.date.year, parts.date.month, parts.date.day), std::make_tuple(1899, 12, 25));
    EXPECT_EQ(std::tie(parts.time.hour, parts.time.minute, parts.time.second), std::make_tuple(10, 30, 0));
    EXPECT_EQ(message.Msg()->Text(), "x");
}

TEST_F(SysLogDecoding, ParseTimestampNamesWhatItRefuses)
{
    Clock::ScopedFixedNow now(ReceiverNow());
    TIdSysLogMessage message;
    struct Case {
        std::string stamp;
        std::string error;
    };
    // ParseTimestamp takes exactly the 15-character timestamp and the one space after it. A
    // missing field, text after the space or another character in its place is refused with the
    // text quoted and non-ASCII shown as '?'. A well-formed but impossible date fails in date
    // encoding, with that message instead.
    const Case cases[] = {
        {"Dec  6 10:58", "Invalid syslog message: incorrect timestamp \"Dec  6 10:58\""},
        {"Dec  6 10:58:48 x", "Invalid syslog message: incorrect timestamp \"Dec  6 10:58:48 x\""},
        {"D\xe9" "c  6 10:58:48 ", "Invalid syslog message: incorrect timestamp \"D?c  6 10:58:48 \""},
        {"Dec  6 10:58:48_", "Invalid syslog message: incorrect timestamp \"Dec  6 10:58:48_\""},
        {"Apr 31 10:58:48 ", "Invalid argument to date encode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stamp);
        try {
            message.ParseTimestamp(c.stamp);
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.error);
        }
    }
    // A good stamp comes back in the receiver's year, 2026, at the time given.
    EXPECT_EQ(message.ParseTimestamp("Mar  1 00:00:00 "), At(2026, 3, 1));
}

TEST_F(SysLogDecoding, EachPartAdvancesThePositionPastWhatItRead)
{
    Clock::ScopedFixedNow now(ReceiverNow());
    TIdSysLogMessage message;
    message.SetRawText("<47>Dec  6 10:58:48 host msg");
    // Positions are 1-based: 1 is the '<'.
    int position = 1;
    message.ParsePriPart(position);
    // '<47>' fills positions 1 to 4.
    EXPECT_EQ(position, 5);
    message.ParseHeaderPart(position);
    // The 16 bytes of timestamp and space, then 'host ' (5 bytes), move the position from 5 to 26,
    // where MSG starts.
    EXPECT_EQ(position, 26);
    message.ParseMsgPart(position);
    EXPECT_EQ(message.Msg()->Text(), "msg");

    // A failing part leaves the position where it was.
    message.SetRawText("<4x>");
    position = 1;
    message.ParsePriPart(position);
    EXPECT_EQ(position, 1);
    message.ParseHeaderPart(position);
    EXPECT_EQ(position, 1);

    // Positions outside the text read nothing.
    for (int outside : {0, -5, 1000}) {
        // Below 1 the PRI and header read nothing, yet ParseMsgPart takes the whole text; past the
        // end it yields an empty MSG.
        position = outside;
        message.ParsePriPart(position);
        message.ParseHeaderPart(position);
        EXPECT_EQ(position, outside);
        message.ParseMsgPart(position);
        EXPECT_EQ(message.Msg()->Text(), outside < 1 ? "<4x>" : "");
    }
}

TEST_F(SysLogDecoding, DecodingLeavesThePidFlagAlone)
{
    Clock::ScopedFixedNow now(ReceiverNow());
    TIdSysLogMessage message;
    // The flag set before decoding survives it, so the MSG is split into process, PID and content;
    // the content keeps the space after the colon.
    message.Msg()->SetPIDAvailable(true);
    message.SetRawText("<47>Dec  6 10:58:48 H app[3]: hi");
    EXPECT_TRUE(message.Msg()->PIDAvailable());
    EXPECT_EQ(message.Msg()->Process(), "app");
    EXPECT_EQ(message.Msg()->PID(), 3);
    EXPECT_EQ(message.Msg()->Content(), " hi");
}

TEST_F(SysLogDecoding, ASubclassCanChangeTheMasking)
{
    class THashMasking : public TIdSysLogMessage {
    public:
        // Replaces '?' with '#', showing that decoding masks the host name through this virtual
        // method while the MSG stays unmasked.
        void MaskNonAscii(std::string &text) override
        {
            for (char &c : text)
                if (static_cast<unsigned char>(c) > 127)
                    c = '#';
        }
    };
    Clock::ScopedFixedNow now(ReceiverNow());
    THashMasking message;
    message.SetRawText("<47>Dec  6 10:58:48 h\xe9 x\xe9");
    EXPECT_EQ(message.Hostname(), "h#");
    EXPECT_EQ(message.Msg()->Text(), "x\xe9");
}

TEST_F(SysLogDecoding, MaskNonAsciiReplacesEveryByteAbove127)
{
    TIdSysLogMessage message;
    std::string text;
    for (int c = 0; c < 256; ++c)
        text.push_back(static_cast<char>(c));
    // Bytes below 128 are kept and each above 127 becomes '?', with the length unchanged.
    message.MaskNonAscii(text);
    ASSERT_EQ(text.size(), 256u);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(static_cast<unsigned char>(text[c]), c < 128 ? c : '?') << c;
}

// Decoding is the one reader of foreign bytes: whatever arrives, it returns
// with the fallbacks and reads nothing outside the text (the sanitizers watch).
TEST_F(SysLogDecoding, SurvivesHostileDatagrams)
{
    Clock::ScopedFixedNow now(ReceiverNow());
    TIdSysLogMessage message;
    // Every one-byte datagram, '<' included, decodes to a MSG of that byte with the fallback PRI
    // 13.
    for (int c = 0; c < 256; ++c) {
        message.LoadFromDatagram(TIdBytes{static_cast<uint8_t>(c)}, kSender);
        EXPECT_EQ(message.Msg()->Text(), std::string(1, static_cast<char>(c)));
        EXPECT_EQ(message.Pri(), 13);
    }

    // A full-size datagram of 0xFF bytes has no PRI or header, so all of it is MSG and the host
    // falls back to the sender.
    message.LoadFromDatagram(TIdBytes(1024, 0xFF), kSender);
    EXPECT_EQ(message.Msg()->Text(), std::string(1024, '\xff'));
    EXPECT_EQ(message.Hostname(), kSender);

    // An empty datagram leaves both the raw text and the MSG empty.
    message.LoadFromDatagram(TIdBytes(), kSender);
    EXPECT_EQ(message.RawText(), "");
    EXPECT_EQ(message.Msg()->Text(), "");

    // Every prefix of a good datagram, so each part is cut at every place.
    const std::string good = "<47>Dec  6 10:58:48 H abc";
    // The PRI is read once '<47>' is complete at length 4. From length 20 the timestamp and its
    // space are whole, so the host is empty at exactly 20 and H from 21 on.
    for (size_t length = 0; length <= good.size(); ++length) {
        SCOPED_TRACE(length);
        message.SetRawText(good.substr(0, length));
        EXPECT_EQ(message.Pri(), length >= 4 ? 47 : 13);
        if (length >= 20) {
            EXPECT_EQ(message.Hostname(), good.substr(20, std::min<size_t>(length - 20, 1)));
        }
    }
}

} // namespace
