// RFC 5424 messages of a send run: the header fields and structured data of
// the options, stamped per batch (or with the given time, whatever its year),
// "seq=N " at the front of MSG, never cut, refused over 64 KiB.

#include "cli/Rfc5424MessageEncoder.h"
#include "tests/syslog/Rfc5424TestSupport.h"

#include <gtest/gtest.h>

namespace {

class Rfc5424MessageEncoderTest : public SyslogTest {
protected:
    ScopedTimeZone zone_{kZonePlusOne};
};

} // namespace

TEST_F(Rfc5424MessageEncoderTest, CarriesTheOptionsFieldsAndStampsEachBatch)
{
    MessageSettings settings;
    settings.facility = sfLocalUseFour;
    settings.severity = slWarning;
    settings.appName = "app";
    settings.procId = "4242";
    settings.msgId = "ID47";
    settings.structuredData = StructuredData::Parse(R"([origin ip="192.0.2.1" ip="192.0.2.2"][x@32473 k="a\]b"])");

    Clock::ScopedFixedNow first(kDecemberInstant);
    Rfc5424MessageEncoder encoder(settings);
    encoder.Refresh();
    const std::string header = "<164>1 2026-12-13T10:58:48.123456+01:00 H app 4242 ID47 "
                               R"([origin ip="192.0.2.1" ip="192.0.2.2"][x@32473 k="a\]b"] )";
    EXPECT_EQ(encoder.Encode("disk full"), header + "disk full");
    EXPECT_EQ(encoder.Encode("disk full", 7), header + "seq=7 disk full");
    // A long text is not cut.
    const std::string longText(5000, 'L');
    EXPECT_EQ(encoder.Encode(longText), header + longText);

    Clock::ScopedFixedNow later(Clock::UnixMicroseconds{kDecemberInstant.value + 1'500'000});
    EXPECT_EQ(encoder.Encode("x").substr(0, 40), header.substr(0, 40)) << "stamped only by Refresh";
    encoder.Refresh();
    EXPECT_EQ(encoder.Encode("x").substr(0, 40), "<164>1 2026-12-13T10:58:49.623456+01:00 ");
}

TEST_F(Rfc5424MessageEncoderTest, NilFieldsAGivenTimeABomAndTheSizeLimit)
{
    MessageSettings settings;
    settings.hostname = "web01";
    settings.timestamp = At(2019, 7, 1, 12, 30, 5, 250); // another year: sent as given
    settings.bom = true;
    Clock::ScopedFixedNow now(kDecemberInstant);
    Rfc5424MessageEncoder encoder(settings);
    encoder.Refresh();
    EXPECT_EQ(encoder.Encode("caf\xC3\xA9"), "<47>1 2019-07-01T12:30:05.250000+01:00 web01 - - - - \xEF\xBB\xBF"
                                             "caf\xC3\xA9");

    // Behind a BOM the text must be UTF-8; and no message is over 64 KiB.
    EXPECT_THROW(encoder.Encode("caf\xE9"), EInvalidRfc5424Message);
    settings.bom = false;
    Rfc5424MessageEncoder plain(settings);
    const std::string prefix = "<47>1 2019-07-01T12:30:05.250000+01:00 web01 - - - - ";
    EXPECT_EQ(plain.Encode(std::string(65536 - prefix.size(), 'y')).size(), 65536u);
    EXPECT_THROW(plain.Encode(std::string(65536 - prefix.size() + 1, 'y')), EInvalidRfc5424Message);
    EXPECT_EQ(plain.Encode("after"), prefix + "after") << "a refusal leaves the encoder usable";
}
