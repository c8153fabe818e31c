#include "cli/MessageDatagram.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kMillisecondsPerDay = 86'400'000;

// The millisecond of the day, rounded and bounded the way the date-time
// decoding does it, so that moments in the same whole second print the same
// header.
int64_t MillisecondOfDay(TDateTime moment, double day)
{
    return std::min<int64_t>(std::llround(std::fabs(moment - day) * static_cast<double>(kMillisecondsPerDay)),
                             kMillisecondsPerDay - 1);
}

int64_t WholeSecond(TDateTime moment)
{
    const double day = std::trunc(moment);
    return static_cast<int64_t>(day) * 86'400 + MillisecondOfDay(moment, day) / 1000;
}

// A moment a little before the first one that rounds into the next second;
// the margin (about 9 microseconds) covers the rounding of the arithmetic.
TDateTime SafelyBeforeNextSecond(TDateTime moment)
{
    const double day = std::trunc(moment);
    const int64_t second = MillisecondOfDay(moment, day) / 1000;
    return day + (static_cast<double>(second * 1000) + 999.5) / static_cast<double>(kMillisecondsPerDay) - 1e-10;
}

} // namespace

MessageDatagram::MessageDatagram(std::unique_ptr<TIdSysLogMessage> message, bool stamp)
    : message_(std::move(message)), stamp_(stamp)
{
}

const TIdBytes &MessageDatagram::At(TDateTime now)
{
    if (encoded_ && now >= validFrom_ && now < validUntil_)
        return datagram_;
    const int64_t second = WholeSecond(now);
    if (!encoded_ || second != encodedSecond_)
        Encode(now, second);
    return datagram_;
}

void MessageDatagram::Encode(TDateTime now, int64_t second)
{
    if (stamp_)
        message_->SetTimestamp(now);
    const std::string text = message_->EncodeText();
    datagram_.assign(text.begin(), text.end());
    encodedSecond_ = second;
    encoded_ = true;
    validFrom_ = now;
    validUntil_ = SafelyBeforeNextSecond(now);
}
