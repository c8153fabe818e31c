#include "base/Clock.h"

#include <atomic>
#include <ctime>

namespace Clock {
namespace {

using Kind = ScopedFixedNow::State::Kind;

// Stored as separate atomics so that the fixed moment can be read from any
// thread; only tests write them.
std::atomic<Kind> g_kind{Kind::kNone};
std::atomic<double> g_moment{0.0};
std::atomic<int64_t> g_instant{0};

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

PreciseLocalTime FromTm(const tm &local, int microsecond) noexcept
{
    PreciseLocalTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    time.microsecond = microsecond;
    time.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    return time;
}

// A second as local time sees it: the second and the zone in force. A zone set
// anew (TZ changed, then tzset) changes the zone's identity, so a local time
// kept for a second is stale once its key no longer matches.
struct LocalSecondKey {
    time_t second = -1;
    long zoneOffset = 0;
    const char *zoneNames[2] = {nullptr, nullptr};
    bool operator==(const LocalSecondKey &) const = default;

    static LocalSecondKey Of(time_t second) noexcept { return {second, timezone, {tzname[0], tzname[1]}}; }
};

// The broken-down local time of one second, kept per thread: the conversion
// costs more than everything else and gives the same answer all through the
// second.
const tm &LocalTmOfSecond(time_t second)
{
    thread_local bool cached = false;
    thread_local LocalSecondKey cachedKey;
    thread_local tm cachedLocal{};
    const LocalSecondKey key = LocalSecondKey::Of(second);
    if (!cached || !(key == cachedKey)) {
        localtime_r(&second, &cachedLocal);
        cachedKey = key;
        cached = true;
    }
    return cachedLocal;
}

TDateTime SystemNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Encoding the date for every call would cost as much as the rest, so each
    // thread also keeps the date and the milliseconds of the day up to the
    // current second, under the same key as the local time they come from.
    thread_local bool cached = false;
    thread_local LocalSecondKey cachedKey;
    thread_local TDateTime cachedDate = 0;
    thread_local int64_t cachedSecondOfDayMs = 0;
    const LocalSecondKey key = LocalSecondKey::Of(now.tv_sec);
    if (!cached || !(key == cachedKey)) {
        const PreciseLocalTime local = FromTm(LocalTmOfSecond(now.tv_sec), 0);
        cachedDate = EncodeDate(local.year, local.month, local.day);
        cachedSecondOfDayMs = ((int64_t{local.hour} * 60 + local.minute) * 60 + local.second) * 1000;
        cachedKey = key;
        cached = true;
    }
    // What EncodeDateTime forms from the date and the milliseconds of the day
    // (the system's clock counts from 1970, so the date is positive and the
    // two add up).
    const int64_t msOfDay = cachedSecondOfDayMs + now.tv_nsec / 1'000'000;
    return cachedDate + static_cast<double>(msOfDay) / 86'400'000.0;
}

ScopedFixedNow::State Current()
{
    ScopedFixedNow::State state;
    state.kind = g_kind.load();
    state.moment = g_moment.load();
    state.instant = g_instant.load();
    return state;
}

void Restore(const ScopedFixedNow::State &state)
{
    g_moment.store(state.moment);
    g_instant.store(state.instant);
    g_kind.store(state.kind);
}

} // namespace

TDateTime Now()
{
    switch (g_kind.load()) {
    case Kind::kLocal:
        return g_moment.load();
    case Kind::kInstant:
        return DateTimeOf(PreciseLocalTimeOf(g_instant.load()));
    case Kind::kNone:
        break;
    }
    return SystemNow();
}

PreciseLocalTime PreciseNow()
{
    switch (g_kind.load()) {
    case Kind::kLocal:
        return PreciseLocalTimeOf(g_moment.load());
    case Kind::kInstant:
        return PreciseLocalTimeOf(g_instant.load());
    case Kind::kNone:
        break;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return FromTm(LocalTmOfSecond(now.tv_sec), static_cast<int>(now.tv_nsec / 1000));
}

TDateTime DateTimeOf(const PreciseLocalTime &time)
{
    return EncodeDateTime(
        {{time.year, time.month, time.day}, {time.hour, time.minute, time.second, time.microsecond / 1000}});
}

PreciseLocalTime PreciseLocalTimeOf(int64_t unixMicroseconds)
{
    const time_t second = static_cast<time_t>(FloorDiv(unixMicroseconds, kMicrosecondsPerSecond));
    const auto microsecond = static_cast<int>(unixMicroseconds - int64_t{second} * kMicrosecondsPerSecond);
    return FromTm(LocalTmOfSecond(second), microsecond);
}

PreciseLocalTime PreciseLocalTimeOf(TDateTime localMoment)
{
    const DateTimeParts parts = DecodeDateTime(localMoment);
    tm local{};
    local.tm_year = parts.date.year - 1900;
    local.tm_mon = parts.date.month - 1;
    local.tm_mday = parts.date.day;
    local.tm_hour = parts.time.hour;
    local.tm_min = parts.time.minute;
    local.tm_sec = parts.time.second;
    local.tm_isdst = -1; // let the zone's rules decide
    // mktime normalises the fields and fills in the offset of that moment.
    mktime(&local);
    return FromTm(local, parts.time.millisecond * 1000);
}

void SetFixedNow(std::optional<TDateTime> moment)
{
    if (moment) {
        g_moment.store(*moment);
        g_kind.store(Kind::kLocal);
    } else {
        g_kind.store(Kind::kNone);
    }
}

ScopedFixedNow::ScopedFixedNow(TDateTime moment) : previous_(Current())
{
    SetFixedNow(moment);
}

ScopedFixedNow::ScopedFixedNow(UnixMicroseconds instant) : previous_(Current())
{
    g_instant.store(instant.value);
    g_kind.store(Kind::kInstant);
}

ScopedFixedNow::~ScopedFixedNow()
{
    Restore(previous_);
}

} // namespace Clock
