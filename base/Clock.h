#pragma once
// The one place where the system reads the current local date and time.
// Tests fix the clock to a chosen moment and release it again.

#include "base/DateTime.h"

#include <cstdint>
#include <optional>

namespace Clock {

TDateTime Now();

// A local calendar time to the microsecond with its offset from UTC, for
// stamps that carry both (RFC 3339). The fields are always consistent with
// one instant: local time = UTC + utcOffsetSeconds.
struct PreciseLocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;           // 0 to 59: a leap second is folded into second 59
    int microsecond = 0;      // 0 to 999999
    int utcOffsetSeconds = 0; // east of UTC positive, as TZ sets it for that moment

    bool operator==(const PreciseLocalTime &) const = default;
};

// Now as a precise local time. While the clock is fixed, the fixed moment.
PreciseLocalTime PreciseNow();

// The local time and UTC offset of an instant, as TZ sets them.
PreciseLocalTime PreciseLocalTimeOf(int64_t unixMicroseconds);

// The local date-time of a precise local time, to the millisecond (truncated).
// Raises EConvertError for a year the date-time count cannot hold (0000).
TDateTime DateTimeOf(const PreciseLocalTime &time);

// A local date-time with the UTC offset TZ gives it (microseconds from its
// milliseconds). A time in the gap of a change to summer time is moved the
// way mktime moves it, so the result is always one real instant.
PreciseLocalTime PreciseLocalTimeOf(TDateTime localMoment);

// While set, Now() returns this moment instead of the system's time.
void SetFixedNow(std::optional<TDateTime> moment);

// An instant as microseconds since 1970-01-01 00:00:00 UTC.
struct UnixMicroseconds {
    int64_t value = 0;
};

// Fixes the clock for the lifetime of the object and restores the previous
// state. Fixed at a local date-time, PreciseNow() gives that time with the
// offset TZ sets for it; fixed at an instant, Now() gives the instant's local
// time (to the millisecond, truncated) and PreciseNow() its full precision.
class ScopedFixedNow {
public:
    explicit ScopedFixedNow(TDateTime moment);
    explicit ScopedFixedNow(UnixMicroseconds instant);
    ~ScopedFixedNow();
    ScopedFixedNow(const ScopedFixedNow &) = delete;
    ScopedFixedNow &operator=(const ScopedFixedNow &) = delete;

    // What is fixed: nothing, a local date-time or an instant.
    struct State {
        enum class Kind { kNone, kLocal, kInstant } kind = Kind::kNone;
        TDateTime moment = 0;
        int64_t instant = 0;
    };

private:
    State previous_;
};

} // namespace Clock
