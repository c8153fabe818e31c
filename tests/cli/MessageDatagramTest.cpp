// The once-per-second encoding of send gives, at every moment, the bytes that
// encoding the message at that moment gives (what SendLogMessage sends).

#include "base/Clock.h"
#include "cli/MessageDatagram.h"

#include <gtest/gtest.h>

namespace {

constexpr double kSecond = 1.0 / 86'400;

std::unique_ptr<TIdSysLogMessage> Message(TDateTime timestamp)
{
    auto message = std::make_unique<TIdSysLogMessage>();
    message->SetHostname("H");
    message->Msg()->SetText("abc");
    message->SetTimestamp(timestamp);
    return message;
}

TIdBytes EncodeAt(TIdSysLogMessage &message, TDateTime now, bool stamp)
{
    if (stamp)
        message.SetTimestamp(now);
    const std::string text = message.EncodeText();
    return TIdBytes(text.begin(), text.end());
}

} // namespace

TEST(MessageDatagram, EveryMomentGivesTheBytesOfEncodingAtThatMoment)
{
    const TDateTime base = EncodeDateTime({{2026, 12, 31}, {23, 59, 58, 0}});
    // An own time stamp an hour earlier: kept within the year, replaced once
    // the clock has passed into the next one.
    const TDateTime ownTimestamp = base - 3600 * kSecond;
    // Forwards through second and rounding boundaries, the end of the day and
    // of the year, then a clock set back.
    const double offsets[] = {0.0,    0.2,    0.9994, 0.9996, 0.99999, 1.0,  1.0004, 1.5,
                              1.9995, 1.9999, 2.0,    2.0001, 3.25,    1.25, 0.5,    1.25};
    for (const bool stamp : {true, false}) {
        auto reference = Message(ownTimestamp);
        MessageDatagram datagram(Message(ownTimestamp), stamp);
        for (const double offset : offsets) {
            const TDateTime now = base + offset * kSecond;
            Clock::ScopedFixedNow fixed(now);
            EXPECT_EQ(datagram.At(now), EncodeAt(*reference, now, stamp)) << "stamp " << stamp << ", offset " << offset;
        }
    }
}
