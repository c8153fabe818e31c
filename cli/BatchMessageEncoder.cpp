#include "cli/BatchMessageEncoder.h"

#include "base/Clock.h"
#include "syslog/OutgoingMessage.h"

#include <algorithm>

namespace {

constexpr size_t kMaxDatagramLength = 1024;

// One number per local second: what the header shows, year included.
int64_t SecondKey(TDateTime moment)
{
    const DateTimeParts parts = DecodeDateTime(moment);
    const int64_t day = (int64_t{parts.date.year} * 13 + parts.date.month) * 32 + parts.date.day;
    return ((day * 24 + parts.time.hour) * 60 + parts.time.minute) * 60 + parts.time.second;
}

} // namespace

BatchMessageEncoder::BatchMessageEncoder(const MessageSettings &settings)
    : message_(BuildMessage(settings, {})), timestamp_(settings.timestamp),
      tag_(Rfc3164Tag(settings.appName, settings.procId))
{
    datagram_.reserve(kMaxDatagramLength);
}

BatchMessageEncoder::~BatchMessageEncoder() = default;

void BatchMessageEncoder::Refresh()
{
    const TDateTime now = Clock::Now();
    const int64_t second = SecondKey(now);
    if (second == prefixSecond_)
        return;
    // As a single send does: stamped with the time of sending, or the given
    // time stamp, which encoding replaces when it lies in another year. The
    // text is empty, so the encoding is exactly the prefix.
    message_->SetTimestamp(timestamp_ ? *timestamp_ : now);
    prefix_ = message_->EncodeText();
    prefix_.append(tag_);
    prefixSecond_ = second;
}

std::string_view BatchMessageEncoder::Encode(std::string_view text, uint64_t sequence)
{
    datagram_.assign(prefix_);
    if (sequence > 0)
        AppendSequenceMark(datagram_, sequence);
    if (datagram_.size() >= kMaxDatagramLength) {
        datagram_.resize(kMaxDatagramLength);
        return datagram_;
    }
    datagram_.append(text.substr(0, kMaxDatagramLength - datagram_.size()));
    return datagram_;
}
