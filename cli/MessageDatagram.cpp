#include "cli/MessageDatagram.h"

#include <algorithm>
#include <cmath>

namespace {

// The whole second of a moment, rounded the way the date-time decoding rounds
// (to the millisecond, never past the end of the day), so that two moments
// with the same key print the same header.
int64_t WholeSecond(TDateTime moment)
{
    constexpr int64_t kMillisecondsPerDay = 86'400'000;
    const double day = std::trunc(moment);
    const int64_t millisecond =
        std::min<int64_t>(std::llround(std::fabs(moment - day) * static_cast<double>(kMillisecondsPerDay)), kMillisecondsPerDay - 1);
    return static_cast<int64_t>(day) * 86'400 + millisecond / 1000;
}

} // namespace

MessageDatagram::MessageDatagram(std::unique_ptr<TIdSysLogMessage> message, bool stamp)
    : message_(std::move(message)), stamp_(stamp)
{
}

const std::string &MessageDatagram::At(TDateTime now)
{
    const int64_t second = WholeSecond(now);
    if (encoded_ && second == encodedSecond_)
        return datagram_;
    if (stamp_)
        message_->SetTimestamp(now);
    datagram_ = message_->EncodeText();
    encodedSecond_ = second;
    encoded_ = true;
    return datagram_;
}
