#pragma once
// Seams for the RFC 5424 tests: a time zone set for one test, a clock fixed
// at an instant, and the expectation that a call is refused with a given text.

#include "SyslogTestSupport.h"

#include "syslog/InvalidRfc5424Message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

// Sets TZ (a POSIX zone text such as "XXX-01:00", one hour east of UTC) for
// the lifetime of the object and restores the previous setting.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone)
    {
        if (const char *old = std::getenv("TZ"))
            previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    std::optional<std::string> previous_;
};

// POSIX zone texts: the offset is west of UTC, so "-01:00" is one hour east.
inline constexpr const char *kZonePlusOne = "XXX-01:00";
inline constexpr const char *kZoneMinusThreeThirty = "YYY+03:30";
inline constexpr const char *kZoneUtc = "UTC0";
// Central European time with its summer time, for offsets that change.
inline constexpr const char *kZoneCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// 2026-12-13T09:58:48.123456Z.
inline constexpr Clock::UnixMicroseconds kDecemberInstant{1'797'155'928'123'456};

// The message the call raises EInvalidRfc5424Message with, or "(accepted)".
inline std::string RefusalOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EInvalidRfc5424Message &error) {
        return error.Message();
    }
    return "(accepted)";
}
