// Encoding a message into the text of one datagram.

#include "syslog/IdSysLogMessage.h"

#include "SyslogTestSupport.h"

#include <ctime>
#include <string>

namespace {

using SysLogEncoding = SyslogTest;

TEST_F(SysLogEncoding, TheWorkedExampleComesOutByteForByte)
{
    Clock::ScopedFixedNow now(At(2026, 12, 6, 10, 58, 48, 730));
    TIdSysLogMessage message;
    // Facility and severity are set separately and combine into the PRI; the result is compared as
    // raw bytes through BytesOf.
    message.SetFacility(sfSysLogInternal);
    message.SetSeverity(slDebug);
    message.Msg()->SetText("abc");
    message.SetTimestamp(Clock::Now());

    const std::string text = message.EncodeText();
    const TIdBytes expected = {0x3C, 0x34, 0x37, 0x3E, 0x44, 0x65, 0x63, 0x20, 0x20, 0x36, 0x20, 0x31, 0x30,
                               0x3A, 0x35, 0x38, 0x3A, 0x34, 0x38, 0x20, 0x48, 0x20, 0x61, 0x62, 0x63};
    EXPECT_EQ(BytesOf(text), expected);
}

TEST_F(SysLogEncoding, LaysOutPriTimestampHostAndMsg)
{
    struct Case {
        const char *name;
        TDateTime stamp;
        std::string host;
        std::string msg;
        TIdSyslogPRI pri;
        std::string expected;
    };
    // Days below 10 are padded with a space, time fields with zeros, and milliseconds are dropped.
    // An empty host leaves two spaces in a row. MSG bytes, a NUL and '%s' included, are copied
    // with no formatting; the explicit lengths keep the NUL in both strings.
    const Case cases[] = {
        {"two-digit day", At(2026, 12, 16, 10, 58, 48), "H", "abc", 47, "<47>Dec 16 10:58:48 H abc"},
        {"padded day", At(2026, 1, 5, 12, 0, 0), "H", "abc", 13, "<13>Jan  5 12:00:00 H abc"},
        {"day ten", At(2026, 7, 10, 12, 0, 0), "H", "abc", 13, "<13>Jul 10 12:00:00 H abc"},
        {"zero-padded time", At(2026, 5, 20, 9, 5, 3), "H", "x", 0, "<0>May 20 09:05:03 H x"},
        {"milliseconds dropped", At(2026, 8, 31, 23, 59, 59, 999), "H", "x", 191, "<191>Aug 31 23:59:59 H x"},
        {"empty host", At(2026, 2, 1, 1, 2, 3), "", "abc", 13, "<13>Feb  1 01:02:03  abc"},
        {"empty MSG", At(2026, 2, 1, 1, 2, 3), "H", "", 13, "<13>Feb  1 01:02:03 H "},
        {"line break passes", At(2026, 2, 1, 1, 2, 3), "H", "a\r\nb", 13, "<13>Feb  1 01:02:03 H a\r\nb"},
        {"bytes as they are", At(2026, 2, 1, 1, 2, 3), "h\xe9", std::string("\0\xff%s", 4), 13,
         std::string("<13>Feb  1 01:02:03 h\xe9 \0\xff%s", 27)},
    };
    // Every stamp lies in 2026, the fixed year, so none is replaced, as checked after each encode.
    Clock::ScopedFixedNow now(At(2026, 12, 31, 12, 0, 0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TIdSysLogMessage message;
        message.SetPri(c.pri);
        message.SetHostname(c.host);
        message.Msg()->SetText(c.msg);
        message.SetTimestamp(c.stamp);
        EXPECT_EQ(message.EncodeText(), c.expected);
        EXPECT_EQ(message.Timestamp(), c.stamp);
    }
}

TEST_F(SysLogEncoding, AMsgWrittenAsContentCarriesItsColon)
{
    Clock::ScopedFixedNow now(At(2026, 12, 6, 10, 58, 48, 730));
    TIdSysLogMessage message;
    message.Msg()->SetContent("abc");
    // SetContent leaves the process empty, yet the colon before the content is still written.
    EXPECT_EQ(message.EncodeText(), "<13>Dec  6 10:58:48 H :abc");
}

TEST_F(SysLogEncoding, TextsLongerThan1024AreCut)
{
    Clock::ScopedFixedNow now(At(2026, 4, 1, 8, 0, 0));
    const std::string head = "<13>Apr  1 08:00:00 H ";
    struct Case {
        size_t msgLength;
        size_t encodedLength;
    };
    // The header is 22 bytes: MSGs of 1001 and 1002 bytes fit as 1023 and 1024, while 1003 and
    // 5000 are cut to 1024.
    const Case cases[] = {{1024 - head.size() - 1, 1023}, {1024 - head.size(), 1024}, {1025 - head.size(), 1024}, {5000, 1024}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msgLength);
        TIdSysLogMessage message;
        message.Msg()->SetText(std::string(c.msgLength, 'm'));
        const std::string text = message.EncodeText();
        EXPECT_EQ(text.size(), c.encodedLength);
        EXPECT_EQ(text.substr(0, head.size()), head);
    }

    // A cut may split a CR LF pair.
    TIdSysLogMessage message;
    // 1001 bytes plus CR LF make 1025, so the cut falls between CR and LF.
    message.Msg()->SetText(std::string(1024 - head.size() - 1, 'm') + "\r\n");
    EXPECT_EQ(message.EncodeText().back(), '\r');

    // A host name alone may fill the datagram.
    message.SetHostname(std::string(2000, 'h'));
    // The header before the host is 20 bytes, so 1004 bytes of host fill the rest and no MSG is
    // left.
    EXPECT_EQ(message.EncodeText(), ("<13>Apr  1 08:00:00 " + std::string(2000, 'h')).substr(0, 1024));
}

TEST_F(SysLogEncoding, ATimestampOfAnotherYearIsReplacedByTheTimeOfEncoding)
{
    struct Case {
        const char *name;
        TDateTime now;
        TDateTime stamp;
        bool restamped;
    };
    // A stamp is replaced when its year differs from the clock's, in either direction; 0.0, a
    // stamp never set, is 30 December 1899.
    const Case cases[] = {
        {"never set", At(2026, 6, 15, 12, 0, 0), 0.0, true},
        {"last year", At(2027, 1, 1, 0, 0, 0), At(2026, 12, 31, 23, 59, 59, 999), true},
        {"next year", At(2026, 12, 31, 23, 59, 59), At(2027, 1, 1, 0, 0, 0), true},
        {"earlier this year", At(2026, 12, 31, 23, 59, 59), At(2026, 1, 1, 0, 0, 0), false},
        {"leap day this year", At(2028, 3, 1, 0, 0, 0), At(2028, 2, 29, 6, 7, 8), false},
        {"leap day of an earlier year", At(2029, 2, 28, 0, 0, 0), At(2028, 2, 29, 6, 7, 8), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::ScopedFixedNow now(c.now);
        TIdSysLogMessage message;
        message.SetTimestamp(c.stamp);
        const std::string first = message.EncodeText();
        EXPECT_EQ(message.Timestamp(), c.restamped ? c.now : c.stamp);
        // The replacement is kept as the stamp, so a second encoding gives the same text.
        EXPECT_EQ(message.EncodeText(), first);
    }

    Clock::ScopedFixedNow now(At(2028, 3, 1, 0, 0, 0));
    TIdSysLogMessage leap;
    leap.SetTimestamp(At(2028, 2, 29, 6, 7, 8));
    // HeaderText is the timestamp and host without the PRI; 29 February keeps its day in a leap
    // year.
    EXPECT_EQ(leap.HeaderText(), "Feb 29 06:07:08 H");
}

TEST_F(SysLogEncoding, ANeverStampedMessageTakesTheTimeOfEncoding)
{
    Clock::ScopedFixedNow now(At(2026, 12, 6, 10, 58, 48, 730));
    TIdSysLogMessage message;
    message.SetPri(47);
    message.Msg()->SetText("abc");
    EXPECT_EQ(message.EncodeText(), "<47>Dec  6 10:58:48 H abc");
    // The whole time of encoding becomes the stamp, milliseconds included, even though the header
    // drops them.
    EXPECT_EQ(message.Timestamp(), At(2026, 12, 6, 10, 58, 48, 730));
}

TEST_F(SysLogEncoding, WithTheSystemClockTheHeaderCarriesTheLocalTimeNow)
{
    const auto secondNow = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec;
    };
    // Readings that straddle a second are repeated, a few times at most.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const time_t before = secondNow();
        TIdSysLogMessage message;
        const std::string header = message.HeaderText();
        const std::string again = message.HeaderText();
        // If the second changed between the two readings the header could hold either one, so this
        // attempt is discarded.
        if (secondNow() != before)
            continue;
        tm local{};
        localtime_r(&before, &local);
        char expected[32];
        // %e pads the day with a space, as the header does; the expected text is built from local
        // time, so the header must be in local time.
        strftime(expected, sizeof expected, "%b %e %H:%M:%S H", &local);
        EXPECT_EQ(header, expected);
        EXPECT_EQ(again, expected);
        return;
    }
    FAIL() << "every attempt straddled a second";
}

} // namespace
