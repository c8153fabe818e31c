#include "base/Clock.h"

#include <atomic>
#include <ctime>

namespace Clock {
namespace {

// Stored as bits so that the fixed moment can be read from any thread.
std::atomic<bool> g_fixed{false};
std::atomic<double> g_moment{0.0};

TDateTime systemNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The conversion to local time costs more than everything else here and
    // gives the same answer all through one second, so each thread keeps the
    // last second's result.
    thread_local time_t cachedSecond = -1;
    thread_local TDateTime cachedDate = 0;
    thread_local int64_t cachedSecondOfDayMs = 0;
    if (now.tv_sec != cachedSecond) {
        tm local{};
        localtime_r(&now.tv_sec, &local);
        cachedDate = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        // A leap second shows as second 60; fold it into the last ordinary second.
        const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
        cachedSecondOfDayMs = ((int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + second) * 1000;
        cachedSecond = now.tv_sec;
    }
    // The same sum EncodeDateTime forms: the date plus the milliseconds of the day.
    const int64_t msOfDay = cachedSecondOfDayMs + now.tv_nsec / 1'000'000;
    return cachedDate + static_cast<double>(msOfDay) / 86'400'000.0;
}

std::optional<TDateTime> current()
{
    if (!g_fixed.load())
        return std::nullopt;
    return g_moment.load();
}

} // namespace

TDateTime Now()
{
    if (g_fixed.load())
        return g_moment.load();
    return systemNow();
}

void SetFixedNow(std::optional<TDateTime> moment)
{
    if (moment) {
        g_moment.store(*moment);
        g_fixed.store(true);
    } else {
        g_fixed.store(false);
    }
}

ScopedFixedNow::ScopedFixedNow(TDateTime moment) : previous_(current())
{
    SetFixedNow(moment);
}

ScopedFixedNow::~ScopedFixedNow()
{
    SetFixedNow(previous_);
}

} // namespace Clock
