// The once-per-second encoding of a send run gives, at every moment, the
// bytes the message object encodes for the same text at that moment (what a
// single send puts on the wire).

#include "cli/BatchMessageEncoder.h"
#include "base/Clock.h"
#include "syslog/OutgoingMessage.h"

#include <gtest/gtest.h>

namespace {

constexpr double kSecond = 1.0 / 86'400;

std::string EncodeAlone(const MessageSettings &settings, const std::string &text)
{
    return BuildMessage(settings, text)->EncodeText();
}

} // namespace

TEST(BatchMessageEncoder, GivesTheBytesOfAFreshEncodingAtEveryMoment)
{
    const TDateTime base = EncodeDateTime({{2026, 12, 31}, {23, 59, 58, 0}});
    // Through second and millisecond-rounding boundaries, the end of the day
    // and the year, then a clock set back.
    const double offsets[] = {0.0, 0.2, 0.9994, 0.9996, 0.99999, 1.0, 1.0004, 1.9995, 2.0, 2.0001, 3.25, 1.25, 0.5};
    const std::string longText(1100, 'L');
    MessageSettings stamped;
    stamped.hostname = "H";
    MessageSettings ownTime = stamped;
    ownTime.timestamp = base - 3600 * kSecond; // replaced once the clock is in the next year
    MessageSettings longHost;
    longHost.hostname = std::string(1030, 'h'); // the prefix alone is over 1024 bytes
    MessageSettings tagged = stamped;           // "app[42]: " before the sequence mark and the text
    tagged.appName = "app";
    tagged.procId = "42";
    MessageSettings nameOnly = stamped;
    nameOnly.appName = std::string(48, 'n');
    for (const MessageSettings *settings : {&stamped, &ownTime, &longHost, &tagged, &nameOnly}) {
        const std::string tag = Rfc3164Tag(settings->appName, settings->procId);
        Clock::ScopedFixedNow start(base);
        BatchMessageEncoder encoder(*settings);
        uint64_t sequence = 0;
        for (const double offset : offsets) {
            Clock::ScopedFixedNow fixed(base + offset * kSecond);
            encoder.Refresh();
            for (const std::string &text : {std::string("abc"), std::string(), longText, std::string(1018, 'x')}) {
                ++sequence;
                EXPECT_EQ(encoder.Encode(text), EncodeAlone(*settings, tag + text)) << offset;
                EXPECT_EQ(encoder.Encode(text, sequence), EncodeAlone(*settings, tag + SequenceMark(sequence) + text))
                    << offset;
            }
        }
    }
}
