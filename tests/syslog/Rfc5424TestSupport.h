#pragma once
// Seams for the RFC 5424 tests: a time zone set for one test, a clock fixed
// at an instant, and the expectation that a call is refused with a given text.

#include "SyslogTestSupport.h"

#include "syslog/InvalidRfc5424Message.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
